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

bool TrustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

bool TrustedIn(EntryStatus& entries, const std::string& path, const struct stat& entry) {
  if (TrustedOwner(entry.st_uid)) return true;
  struct stat directory {};
  if (entries.Status(DirectoryOf(path).c_str(), directory) != 0) return false;
  return (directory.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

EntryStatus& RealEntries() {
  static EntryStatus real;
  return real;
}

}  // namespace

int EntryStatus::LinkStatus(const char* path, struct stat& info) { return lstat(path, &info); }
int EntryStatus::Status(const char* path, struct stat& info) { return stat(path, &info); }

bool TrustedEntry(EntryStatus& entries, const std::string& path) {
  struct stat entry {};
  if (entries.LinkStatus(path.c_str(), entry) != 0) return true;
  return TrustedIn(entries, path, entry);
}

bool TrustedEntry(const std::string& path) { return TrustedEntry(RealEntries(), path); }

bool MayFollowLink(const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
  return TrustedIn(RealEntries(), path, entry);
}

}  // namespace os
