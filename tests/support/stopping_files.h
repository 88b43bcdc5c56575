#pragma once

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "os/file_system.h"

namespace testing_support {

// The real file system, except that every call but a read or a walk is written to a
// log, one line each ("<call> <path or descriptor>", a path as the walk named it), and that the program can be stopped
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

  int OpenFound(const os::FoundEntry& found, int flags) override {
    return Done(os::FileSystem::OpenFound(found, flags), "open", In(os::DirOf(found), found.name.c_str()));
  }
  int CreateNew(const os::CheckedDir& dir, const char* name, mode_t mode) override {
    return Done(os::FileSystem::CreateNew(dir, name, mode), "create-new", In(dir, name));
  }
  int OpenTmpFile(const os::CheckedDir& dir, mode_t mode) override {
    if (!unnamed_) {
      errno = EOPNOTSUPP;
      return Done(-1, "open-tmpfile", dir.path);
    }
    return Done(os::FileSystem::OpenTmpFile(dir, mode), "open-tmpfile", dir.path);
  }
  int LinkTmpFile(int fd, const os::CheckedDir& dir, const char* name) override {
    return Done(os::FileSystem::LinkTmpFile(fd, dir, name), "link", In(dir, name));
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
  int Rename(const os::CheckedDir& dir, const char* from, const char* to) override {
    return Done(os::FileSystem::Rename(dir, from, to), "rename", In(dir, from) + " " + In(dir, to));
  }
  int Remove(const os::CheckedDir& dir, const char* name) override {
    return Done(os::FileSystem::Remove(dir, name), "remove", In(dir, name));
  }
  int MakeDirectory(const os::CheckedDir& dir, const char* name, mode_t mode) override {
    return Done(os::FileSystem::MakeDirectory(dir, name, mode), "mkdir", In(dir, name));
  }
  int SyncDirectory(const os::CheckedDir& dir) override {
    return Done(os::FileSystem::SyncDirectory(dir), "sync-dir", dir.path);
  }

 private:
  // A name in `dir` as the log shows it: by the path the walk reached `dir` by.
  static std::string In(const os::CheckedDir& dir, const char* name) {
    return dir.path == "." ? std::string(name) : dir.path + (dir.path.ends_with('/') ? "" : "/") + name;
  }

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
