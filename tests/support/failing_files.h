#pragma once

#include <cerrno>

#include "os/file_system.h"

namespace testing_support {

// The real file system, except that one kind of call fails with a chosen errno.
class FailingFiles : public os::FileSystem {
 public:
  enum Call { kRead, kWrite, kSync, kOpenTmpFile, kLinkTmpFile, kSyncDirectory };

  FailingFiles(Call call, int error) : call_(call), error_(error) {}

  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return call_ == kRead ? Fail() : os::FileSystem::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    return call_ == kWrite ? Fail() : os::FileSystem::Write(fd, buffer, size);
  }
  ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) override {
    return call_ == kWrite ? Fail() : os::FileSystem::WriteAt(fd, buffer, size, offset);
  }
  int Sync(int fd) override { return call_ == kSync ? static_cast<int>(Fail()) : os::FileSystem::Sync(fd); }
  int OpenTmpFile(const os::CheckedDir& dir, mode_t mode) override {
    return call_ == kOpenTmpFile ? static_cast<int>(Fail()) : os::FileSystem::OpenTmpFile(dir, mode);
  }
  int LinkTmpFile(int fd, const os::CheckedDir& dir, const char* name) override {
    return call_ == kLinkTmpFile ? static_cast<int>(Fail()) : os::FileSystem::LinkTmpFile(fd, dir, name);
  }
  int SyncDirectory(const os::CheckedDir& dir) override {
    return call_ == kSyncDirectory ? static_cast<int>(Fail()) : os::FileSystem::SyncDirectory(dir);
  }

 private:
  ssize_t Fail() const {
    errno = error_;
    return -1;
  }

  Call call_;
  int error_;
};

}  // namespace testing_support
