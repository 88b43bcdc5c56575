#include "os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "os/shared_directory.h"

namespace os {

int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }

int FileSystem::CreateUnique(std::string& name_template) { return ::mkostemp(name_template.data(), O_CLOEXEC); }

ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }

ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }

int FileSystem::Sync(int fd) { return ::fsync(fd); }
int FileSystem::Close(int fd) { return ::close(fd); }
int FileSystem::Rename(const char* from, const char* to) { return std::rename(from, to); }
int FileSystem::Remove(const char* path) { return ::unlink(path); }

ReadOpenResult OpenForReading(FileSystem& files, const std::string& path) {
  struct stat entry;
  bool link = ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
  if (link && !MayFollowLink(path)) return {ReadOpen::ForeignLink, -1, EACCES};
  // An entry that was no link a moment ago is not followed when it has become one.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | (link ? 0 : O_NOFOLLOW);
  int fd = files.Open(path.c_str(), flags, 0);
  if (fd < 0) {
    int error = errno;
    struct stat target;
    bool found = ::stat(path.c_str(), &target) == 0;
    // A socket cannot be opened at all, a dangling link or a loop leads nowhere.
    if ((found && !S_ISREG(target.st_mode)) || (!found && link) || error == ELOOP) return {ReadOpen::NotRegular, -1, 0};
    return {ReadOpen::Failed, -1, error};
  }
  if (!KeepIfRegular(files, fd)) return {ReadOpen::NotRegular, -1, 0};
  return {ReadOpen::Opened, fd, 0};
}

bool KeepIfRegular(FileSystem& files, int fd) {
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    files.Close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

bool EntryExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace os
