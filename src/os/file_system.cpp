#include "os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "os/runtime_error.h"
#include "os/shared_directory.h"

namespace os {

int FileSystem::OpenStatus(int fd, struct stat& info) { return ::fstat(fd, &info); }

int FileSystem::SetBlocking(int fd) { return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }

int FileSystem::CreateUnique(std::string& name_template) { return ::mkostemp(name_template.data(), O_CLOEXEC); }

int FileSystem::OpenTmpFile(const char* dir, mode_t mode) {
  return ::open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int FileSystem::LinkTmpFile(int fd, const char* path) {
  std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return -1;
  // Without /proc mounted only a privileged caller may link the descriptor itself.
  return ::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH);
}

ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }

ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }

ssize_t FileSystem::WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  return ::pwrite(fd, buffer, size, offset);
}

int FileSystem::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileSystem::Sync(int fd) { return ::fsync(fd); }
int FileSystem::Close(int fd) { return ::close(fd); }
int FileSystem::Rename(const char* from, const char* to) { return std::rename(from, to); }
int FileSystem::Remove(const char* path) { return ::unlink(path); }
int FileSystem::MakeDirectory(const char* path, mode_t mode) { return ::mkdir(path, mode); }

int FileSystem::SyncDirectory(const char* dir) {
  int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int synced = ::fsync(fd);
  int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

bool FileSystem::EntryExists(const std::string& path) {
  struct stat info;
  return LinkStatus(path.c_str(), info) == 0;
}

bool FileSystem::IsRegularFile(const std::string& path) {
  struct stat info;
  return Status(path.c_str(), info) == 0 && S_ISREG(info.st_mode);
}

bool FileSystem::IsDirectory(const std::string& path) {
  struct stat info;
  return Status(path.c_str(), info) == 0 && S_ISDIR(info.st_mode);
}

ReadOpenResult OpenForReading(FileSystem& files, const std::string& path) {
  if (!TrustedEntry(files, path)) return {ReadOpen::NotTrusted, -1, kNotTrusted};
  struct stat entry;
  bool link = files.LinkStatus(path.c_str(), entry) == 0 && S_ISLNK(entry.st_mode);
  // An entry that was no link a moment ago is not followed when it has become one.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | (link ? 0 : O_NOFOLLOW);
  int fd = files.Open(path.c_str(), flags, 0);
  if (fd < 0) {
    int error = errno;
    struct stat target;
    bool found = files.Status(path.c_str(), target) == 0;
    if (found && S_ISDIR(target.st_mode)) return {ReadOpen::Failed, -1, EISDIR};
    // A socket cannot be opened at all; a dangling link or a loop leads nowhere.
    if (found && !S_ISREG(target.st_mode)) return {ReadOpen::NotRegular, -1, kNotRegularFile};
    if (error == ELOOP || (!found && link)) return {ReadOpen::LeadsNowhere, -1, error};
    return {ReadOpen::Failed, -1, error};
  }
  struct stat opened;
  if (files.OpenStatus(fd, opened) == 0 && S_ISDIR(opened.st_mode)) {
    files.Close(fd);
    return {ReadOpen::Failed, -1, EISDIR};
  }
  if (!KeepIfRegular(files, fd)) return {ReadOpen::NotRegular, -1, kNotRegularFile};
  return {ReadOpen::Opened, fd, 0};
}

int OwnDirectoryProblem(const std::string& dir) {
  struct stat entry {};
  if (::lstat(dir.c_str(), &entry) != 0) return 0;
  if (S_ISLNK(entry.st_mode) && entry.st_uid != ::geteuid() && entry.st_uid != 0) return kAnotherUsersLink;
  if (!TrustedEntry(dir)) return kNotTrusted;
  struct stat target {};
  if (::stat(dir.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return 0;  // fails as it is used
  return (target.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? kOthersMayWrite : 0;
}

bool KeepIfRegular(FileSystem& files, int fd) {
  struct stat opened;
  if (files.OpenStatus(fd, opened) != 0 || !S_ISREG(opened.st_mode)) {
    files.Close(fd);
    return false;
  }
  (void)files.SetBlocking(fd);
  return true;
}

}  // namespace os
