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

namespace {

// How often a file is found and opened anew when the name led elsewhere between the
// two (another entry put in its place meanwhile).
constexpr int kFindTries = 3;

}  // namespace

int FileSystem::LinkStatus(const char* path, struct stat& info) { return ::lstat(path, &info); }
int FileSystem::Status(const char* path, struct stat& info) { return ::stat(path, &info); }

int FileSystem::OpenStatus(int fd, struct stat& info) { return ::fstat(fd, &info); }

int FileSystem::MayWrite(const char* path) { return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS); }

int FileSystem::SetBlocking(int fd) { return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

FoundEntry FileSystem::Find(const std::string& path, bool follow_last_link) {
  return FindByRule(path, follow_last_link);
}

int FileSystem::OpenFound(const FoundEntry& found, int flags) { return os::OpenFound(found, flags); }

int FileSystem::CreateNew(const CheckedDir& dir, const char* name, mode_t mode) {
  return ::openat(dir.fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
}

int FileSystem::OpenTmpFile(const CheckedDir& dir, mode_t mode) {
  return ::openat(dir.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int FileSystem::LinkTmpFile(int fd, const CheckedDir& dir, const char* name) {
  std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, by_proc.c_str(), dir.fd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return -1;
  // Without /proc mounted only a privileged caller may link the descriptor itself.
  return ::linkat(fd, "", dir.fd, name, AT_EMPTY_PATH);
}

ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }

ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }

ssize_t FileSystem::WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  return ::pwrite(fd, buffer, size, offset);
}

int FileSystem::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileSystem::Sync(int fd) { return ::fsync(fd); }
int FileSystem::Close(int fd) { return ::close(fd); }

int FileSystem::Rename(const CheckedDir& dir, const char* from, const char* to) {
  return ::renameat(dir.fd, from, dir.fd, to);
}

int FileSystem::Remove(const CheckedDir& dir, const char* name) { return ::unlinkat(dir.fd, name, 0); }

int FileSystem::MakeDirectory(const CheckedDir& dir, const char* name, mode_t mode) {
  return ::mkdirat(dir.fd, name, mode);
}

int FileSystem::SyncDirectory(const CheckedDir& dir) {
  // The walk's descriptor only names the directory (O_PATH); a sync needs it open.
  int fd = ::openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  for (int tries = 1;; ++tries) {
    FoundEntry found = files.Find(path, /*follow_last_link=*/true);
    if (IsRefusal(found.error)) return {ReadOpen::NotTrusted, -1, found.error};
    // A link that leads to nothing there (or round in a loop) leads nowhere.
    if (found.error != 0 && (found.through_link || found.error == ELOOP))
      return {ReadOpen::LeadsNowhere, -1, found.error};
    if (found.error != 0) return {ReadOpen::Failed, -1, found.error};
    if (S_ISDIR(found.info.st_mode)) return {ReadOpen::Failed, -1, EISDIR};
    if (!S_ISREG(found.info.st_mode)) return {ReadOpen::NotRegular, -1, kNotRegularFile};
    int fd = files.OpenFound(found, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
      if (!KeepIfRegular(files, fd)) return {ReadOpen::NotRegular, -1, kNotRegularFile};
      return {ReadOpen::Opened, fd, 0};
    }
    // Another entry took the name between the walk and the open: it is walked anew.
    if ((errno == EAGAIN || errno == ELOOP) && tries < kFindTries) continue;
    return {ReadOpen::Failed, -1, errno};
  }
}

int OwnDirectoryProblem(const std::string& dir) {
  FoundEntry entry = FindByRule(dir, /*follow_last_link=*/false);
  if (entry.error == kPathNotTrusted) return kPathNotTrusted;
  if (entry.error != 0 && entry.error != kNotTrusted) return 0;  // not there yet, or fails as it is used
  if (S_ISLNK(entry.info.st_mode) && entry.info.st_uid != ::geteuid() && entry.info.st_uid != 0)
    return kAnotherUsersLink;
  if (entry.error == kNotTrusted) return kNotTrusted;
  FoundEntry target = S_ISLNK(entry.info.st_mode) ? FindByRule(dir, /*follow_last_link=*/true) : std::move(entry);
  if (IsRefusal(target.error)) return target.error;
  if (target.error != 0 || !S_ISDIR(target.info.st_mode)) return 0;  // fails as it is used
  return (target.info.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? kOthersMayWrite : 0;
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
