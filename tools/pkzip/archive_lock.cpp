#include "archive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console.h"

namespace pkzip {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kRetryAfter = kSecond / 100;

std::int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kSecond + now.tv_nsec;
}

enum class Lock { kTaken, kBusy, kUnavailable };

Lock TryLock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::kTaken;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? Lock::kBusy : Lock::kUnavailable;
  }
}

bool StillAt(int fd, const std::string& target) {
  struct stat locked {};
  struct stat now {};
  return fstat(fd, &locked) == 0 && stat(target.c_str(), &now) == 0 && locked.st_dev == now.st_dev &&
         locked.st_ino == now.st_ino;
}

void Pause(std::int64_t nanoseconds) {
  timespec pause{static_cast<time_t>(nanoseconds / kSecond), static_cast<long>(nanoseconds % kSecond)};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

int LockWaitSeconds() {
  const char* value = std::getenv("PKZIP_LOCK_WAIT");
  if (value == nullptr || *value == '\0') return kLockWaitSeconds;
  int seconds = 0;
  for (const char* digit = value; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return kLockWaitSeconds;
    seconds = seconds * 10 + (*digit - '0');
    if (seconds > kLockWaitLimitSeconds) return kLockWaitSeconds;
  }
  return seconds;
}

Result<int> OpenLockedArchive(const std::string& target, const std::string& shown) {
  const int wait = LockWaitSeconds();
  const std::int64_t deadline = Now() + wait * kSecond;
  bool told = false;
  for (;;) {
    const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) return -1;
    if (fd < 0) return Failure{kCannotOpenFile, "Can't open " + shown + " (" + std::strerror(errno) + ")"};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return fd;
    Lock lock;
    while ((lock = TryLock(fd)) == Lock::kBusy && Now() < deadline) {
      if (!told) {
        PrintLine("Waiting for another run to finish with " + shown + " ...");
        std::fflush(stdout);
        told = true;
      }
      Pause(std::clamp<std::int64_t>(deadline - Now(), 0, kRetryAfter));
    }
    if (lock == Lock::kUnavailable || (lock == Lock::kTaken && StillAt(fd, target))) return fd;
    close(fd);
    if (lock == Lock::kBusy)
      return Failure{kCannotOpenFile, "Can't open " + shown + " (another run kept it locked for " +
                                          std::to_string(wait) + (wait == 1 ? " second)" : " seconds)")};
    // Taken, but the run that held it has put a new archive in its place meanwhile.
  }
}

}  // namespace pkzip
