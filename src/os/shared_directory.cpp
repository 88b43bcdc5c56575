#include "os/shared_directory.h"

#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

// The directory part of `path`: "." for a bare name, "/" for an entry of the root.
std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool MayFollowLink(const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
  struct stat directory {};
  if (stat(DirectoryOf(path).c_str(), &directory) != 0) return false;
  const bool protected_directory = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  if (!protected_directory) return true;
  return entry.st_uid == geteuid() || entry.st_uid == directory.st_uid;
}

bool TrustedEntry(const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) return true;
  if (entry.st_uid == geteuid() || entry.st_uid == 0) return true;
  struct stat directory {};
  if (stat(DirectoryOf(path).c_str(), &directory) != 0) return false;
  return (directory.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace os
