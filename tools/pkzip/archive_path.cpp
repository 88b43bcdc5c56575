#include "archive_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "os/shared_directory.h"
#include "pkzip/names.h"

namespace pkzip {
namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

std::string LastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Failure CannotOpen(const std::string& archive, const std::string& why) {
  return {kCannotOpenFile, "Can't open " + archive + " (" + why + ")"};
}

}  // namespace

Result<std::string> ResolveArchive(const std::string& archive) {
  std::string path = archive;
  for (int links = 0;; ++links) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) break;
    if (links == kMaxLinks) return CannotOpen(archive, std::strerror(ELOOP));
    if (!os::MayFollowLink(path))
      return CannotOpen(archive, "the link " + path + " stands in a shared directory and belongs to another user");
    std::string target(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
      return CannotOpen(archive, std::strerror(length < 0 ? errno : ENAMETOOLONG));
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : DirectoryOf(path).append("/").append(target);
  }
  if (path == archive) return path;
  char* directory = realpath(DirectoryOf(path).c_str(), nullptr);
  if (directory == nullptr) return path;  // the missing directory is reported when the archive is opened
  const std::string real_directory = directory;
  std::free(directory);
  return (real_directory == "/" ? "" : real_directory) + "/" + LastComponent(path);
}

}  // namespace pkzip
