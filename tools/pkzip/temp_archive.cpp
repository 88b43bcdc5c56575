#include "temp_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

namespace pkzip {
namespace {

// ".PKZIP.talvo-", six letters or digits and ".tmp": a name that no user and no other
// tool gives a file, so that the clean-up of what killed runs left never takes one of
// theirs (".PKZIP-" and six characters alone, the form of earlier versions, could be a
// user's ".PKZIP-notes1").
constexpr std::string_view kPrefix = ".PKZIP.talvo-";
constexpr std::string_view kEnd = ".tmp";
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name under which the kernel lets an unnamed file be linked without privileges.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file is only of use when it can be given a name at the end.
bool Linkable(int fd) {
  struct stat opened {};
  struct stat through_proc {};
  return fstat(fd, &opened) == 0 && stat(ProcPath(fd).c_str(), &through_proc) == 0 && SameFile(opened, through_proc);
}

// The errors with which a kernel or file system without unnamed files answers O_TMPFILE.
bool WithoutUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

void LockWaiting(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Six letters or digits; a name taken already is simply tried again, so the time and
// the process do where the kernel's random bytes are not to be had.
std::string RandomSuffix() {
  unsigned char random[kSuffixLength];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto state = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(getpid()) << 32;
    for (unsigned char& byte : random) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<unsigned char>(state >> 56);
    }
  }
  std::string suffix;
  for (const unsigned char byte : random) suffix += kSuffixLetters[byte % kSuffixLetters.size()];
  return suffix;
}

// A named file can be seen by other runs before it is locked: one that cleans up may
// lock it first and remove it. Locking waits for such a run, and a file that lost its
// name meanwhile is given up for a new one.
talvo::Result<TemporaryFile, int> CreateNamed(const std::string& directory) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = directory + "/" + std::string(kPrefix) + std::string(kSuffixLength, 'X') + std::string(kEnd);
    const int fd = mkostemps(path.data(), static_cast<int>(kEnd.size()), O_CLOEXEC);
    if (fd < 0) return errno;
    LockWaiting(fd);
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(opened, named))
      return TemporaryFile{fd, path};
    close(fd);
  }
  return EEXIST;
}

// The prefix, six letters or digits and the end, as mkostemps and RandomSuffix make them.
bool IsTemporaryName(std::string_view name) {
  if (name.size() != kPrefix.size() + kSuffixLength + kEnd.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kEnd))
    return false;
  const auto suffix = name.begin() + static_cast<std::ptrdiff_t>(kPrefix.size());
  return std::all_of(suffix, suffix + static_cast<std::ptrdiff_t>(kSuffixLength),
                     [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

// Only a file that no run holds is removed, and only by the name it was found under.
void RemoveIfAbandoned(int directory, const char* name) {
  struct stat named {};
  if (fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != geteuid())
    return;
  const int fd = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && SameFile(opened, named) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    struct stat still {};
    if (fstatat(directory, name, &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(still, opened))
      unlinkat(directory, name, 0);
  }
  close(fd);
}

}  // namespace

talvo::Result<TemporaryFile, int> CreateTemporary(const std::string& directory) {
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (Linkable(fd)) {
      LockWaiting(fd);
      return TemporaryFile{fd, ""};
    }
    close(fd);
  } else if (!WithoutUnnamedFiles(errno)) {
    return errno;
  }
  return CreateNamed(directory);
}

int NameTemporary(TemporaryFile& file, const std::string& directory) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = directory + "/" + std::string(kPrefix) + RandomSuffix() + std::string(kEnd);
    if (linkat(AT_FDCWD, ProcPath(file.fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.path = std::move(path);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int PlaceAsNew(TemporaryFile& file, const std::string& target) {
  if (file.path.empty())
    return linkat(AT_FDCWD, ProcPath(file.fd).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    file.path.clear();
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // A file system without that rename (NFS, for one): a link does not replace either.
  if (link(file.path.c_str(), target.c_str()) == 0) {
    unlink(file.path.c_str());
    file.path.clear();
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return errno;
  // Neither: the plain rename is all such a file system offers.
  if (rename(file.path.c_str(), target.c_str()) != 0) return errno;
  file.path.clear();
  return 0;
}

void RemoveAbandonedTemporaries(const std::string& directory) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing))
    if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
  for (const std::string& name : names) RemoveIfAbandoned(dirfd(listing), name.c_str());
  closedir(listing);
}

}  // namespace pkzip
