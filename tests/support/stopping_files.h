#pragma once

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "os/file_system.h"

namespace testing_support {

// The real file system, except that every call but a read is written to a log, one
// line each ("<call> <path or descriptor>"), and that the program can be stopped
// right after any one of them, as a crash or SIGKILL stops it: _exit, nothing
// cleaned up. Meant for a child process (RunInChild).
class StoppingFiles : public os::FileSystem {
 public:
  static constexpr int kStopped = 86;  // the exit code of a stopped program

  // Stops after the `stop_after`-th call (never when 0); appends the log to the file
  // `log` (no log when empty). Without `unnamed`, OpenTmpFile fails with EOPNOTSUPP
  // as on a file system that has no files without a name.
  StoppingFiles(int stop_after, const std::string& log, bool unnamed = true)
      : stop_after_(stop_after),
        log_(log.empty() ? -1 : ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666)),
        unnamed_(unnamed) {}
  ~StoppingFiles() override {
    if (log_ >= 0) ::close(log_);
  }
  StoppingFiles(const StoppingFiles&) = delete;
  StoppingFiles& operator=(const StoppingFiles&) = delete;

  int Open(const char* path, int flags, mode_t mode) override {
    return Done(os::FileSystem::Open(path, flags, mode), "open", path);
  }
  int CreateUnique(std::string& name_template) override {
    int fd = os::FileSystem::CreateUnique(name_template);
    return Done(fd, "create-unique", name_template);
  }
  int OpenTmpFile(const char* dir, mode_t mode) override {
    if (!unnamed_) {
      errno = EOPNOTSUPP;
      return Done(-1, "open-tmpfile", dir);
    }
    return Done(os::FileSystem::OpenTmpFile(dir, mode), "open-tmpfile", dir);
  }
  int LinkTmpFile(int fd, const char* path) override {
    return Done(os::FileSystem::LinkTmpFile(fd, path), "link", path);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    return Done(os::FileSystem::Write(fd, buffer, size), "write", std::to_string(fd));
  }
  ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) override {
    return Done(os::FileSystem::WriteAt(fd, buffer, size, offset), "write-at", std::to_string(fd));
  }
  int Truncate(int fd, off_t length) override {
    return Done(os::FileSystem::Truncate(fd, length), "truncate", std::to_string(fd));
  }
  int Sync(int fd) override { return Done(os::FileSystem::Sync(fd), "sync", std::to_string(fd)); }
  int Close(int fd) override { return Done(os::FileSystem::Close(fd), "close", std::to_string(fd)); }
  int Rename(const char* from, const char* to) override {
    return Done(os::FileSystem::Rename(from, to), "rename", std::string(from) + " " + to);
  }
  int Remove(const char* path) override { return Done(os::FileSystem::Remove(path), "remove", path); }
  int MakeDirectory(const char* path, mode_t mode) override {
    return Done(os::FileSystem::MakeDirectory(path, mode), "mkdir", path);
  }
  int SyncDirectory(const char* dir) override { return Done(os::FileSystem::SyncDirectory(dir), "sync-dir", dir); }

 private:
  template <typename Result>
  Result Done(Result result, const char* call, const std::string& what) {
    const int error = errno;
    if (log_ >= 0) {
      const std::string line = std::string(call) + " " + what + (result < 0 ? " failed" : "") + "\n";
      (void)!::write(log_, line.data(), line.size());
    }
    if (++calls_ == stop_after_) ::_exit(kStopped);
    errno = error;
    return result;
  }

  int stop_after_;
  int log_;
  bool unnamed_;
  int calls_ = 0;
};

}  // namespace testing_support
