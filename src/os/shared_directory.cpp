#include "os/shared_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <deque>
#include <string_view>
#include <utility>

namespace os {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one lookup
// Directories above one another, far more than any real tree has; only a file system
// whose ".." never reaches the root would come near.
constexpr int kMostLevels = 4096;
// The longest link target read, far beyond PATH_MAX.
constexpr std::size_t kLongestTarget = std::size_t{1} << 16;

bool TrustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

bool OthersMayWrite(const struct stat& directory) { return (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The rule for one step: `entry`, held by `directory`.
bool MayUse(const struct stat& entry, const struct stat& directory) {
  return TrustedOwner(entry.st_uid) || !OthersMayWrite(directory);
}

bool SameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The directory part of `path`: "." for a bare name, "/" for an entry of the root.
std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// `name` in the directory the walk calls `dir`, as the walk names it in turn.
std::string Joined(const std::string& dir, std::string_view name) {
  if (dir == ".") return std::string(name);
  std::string path = dir;
  if (path.back() != '/') path += '/';
  return path.append(name);
}

// `dir` and every directory above it up to the root, each by the rule in the one above
// it: 0, kPathNotTrusted or an errno. So are the start of a relative path and a
// directory that ".." leads to checked, since no name of the walk led there.
int CheckUpwards(int dir) {
  Descriptor current(openat(dir, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat here {};
  if (!current || fstat(current.get(), &here) != 0) return errno;
  for (int level = 0; level < kMostLevels; ++level) {
    Descriptor parent(openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above {};
    if (!parent || fstat(parent.get(), &above) != 0) return errno;
    if (SameEntry(here, above)) return 0;  // the root, whose ".." is itself
    if (!MayUse(here, above)) return kPathNotTrusted;
    current = std::move(parent);
    here = above;
  }
  return ELOOP;
}

// Where a walk stands: the directory of the next name, and the names still to go.
struct Walk {
  Descriptor dir;
  struct stat dir_info {};
  std::string dir_path;
  std::deque<std::string> steps;
  int links = 0;
};

// Puts the names of `path` in front of the names still to go, without empty ones and
// "."; a path that names its start directory itself leaves ".".
void PutInFront(std::string_view path, Walk& walk) {
  std::deque<std::string> names;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!name.empty() && name != ".") names.emplace_back(name);
  }
  walk.steps.insert(walk.steps.begin(), names.begin(), names.end());
  if (walk.steps.empty()) walk.steps.emplace_back(".");
}

// The walk starts at the root, or at the current directory, which is checked upwards.
int StartAt(Walk& walk, bool absolute) {
  walk.dir.Reset(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  walk.dir_path = absolute ? "/" : ".";
  if (!walk.dir || fstat(walk.dir.get(), &walk.dir_info) != 0) return errno;
  return absolute ? 0 : CheckUpwards(walk.dir.get());
}

// Opens the next name as itself (a link is not followed) and applies the rule: 0, an
// errno, kNotTrusted for the entry, or kPathNotTrusted above a "..".
int Look(const Walk& walk, const std::string& name, Descriptor& entry, struct stat& info) {
  const bool up = name == "..";
  entry.Reset(openat(walk.dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!entry || fstat(entry.get(), &info) != 0) return errno;
  if (name == ".") return 0;  // the start directory itself, checked already
  if (up) return CheckUpwards(entry.get());
  return MayUse(info, walk.dir_info) ? 0 : kNotTrusted;
}

bool ReadLink(int link, std::size_t size, std::string& target) {
  std::string buffer(size + 1, '\0');
  for (;;) {
    const ssize_t length = readlinkat(link, "", buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      target = std::move(buffer);
      return true;
    }
    if (buffer.size() > kLongestTarget) {
      errno = ENAMETOOLONG;
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// A link that passed the rule: its target's names come next, from the root for an
// absolute target, else from the link's own directory.
int FollowLink(Walk& walk, int link, const struct stat& info) {
  if (++walk.links > kMostLinks) return ELOOP;
  std::string target;
  if (!ReadLink(link, info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 64, target)) return errno;
  if (target.empty()) return ENOENT;
  if (target.front() == '/') {
    if (int problem = StartAt(walk, true)) return problem;
  }
  PutInFront(target, walk);
  return 0;
}

}  // namespace

bool IsRefusal(int error) {
  return error == kNotTrusted || error == kOthersMayWrite || error == kAnotherUsersLink || error == kPathNotTrusted;
}

void Descriptor::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

FoundEntry FindByRule(const std::string& path, bool follow_last_link) {
  FoundEntry found;
  if (path.empty()) return found;
  Walk walk;
  if ((found.error = StartAt(walk, path.front() == '/')) != 0) return found;
  PutInFront(path, walk);
  while (!walk.steps.empty()) {
    std::string name = std::move(walk.steps.front());
    walk.steps.pop_front();
    const bool last = walk.steps.empty();
    Descriptor entry;
    struct stat info {};
    int problem = Look(walk, name, entry, info);
    if (problem == kNotTrusted && !last) problem = kPathNotTrusted;
    if (problem == 0 && S_ISLNK(info.st_mode) && (!last || follow_last_link)) {
      problem = FollowLink(walk, entry.get(), info);
      if (last) found.through_link = true;
      if (problem == 0) continue;
    }
    if (last) {
      found.dir = std::move(walk.dir);
      found.dir_path = walk.dir_path;
      found.name = name;
      found.entry = std::move(entry);
      found.info = info;
      found.error = problem;
      return found;
    }
    if (problem == 0 && !S_ISDIR(info.st_mode)) problem = ENOTDIR;
    if (problem != 0) {
      found.error = problem;
      return found;
    }
    walk.dir = std::move(entry);
    walk.dir_info = info;
    walk.dir_path = Joined(walk.dir_path, name);
  }
  return found;
}

int OpenFound(const FoundEntry& found, int flags) {
  if (!found.dir || !found.entry) {
    errno = EBADF;
    return -1;
  }
  if ((flags & O_PATH) != 0) return fcntl(found.entry.get(), F_DUPFD_CLOEXEC, 0);
  const int fd = openat(found.dir.get(), found.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !SameEntry(opened, found.info)) {
    close(fd);
    errno = EAGAIN;
    return -1;
  }
  return fd;
}

bool MayFollowLink(const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
  struct stat directory {};
  return stat(DirectoryOf(path).c_str(), &directory) == 0 && MayUse(entry, directory);
}

}  // namespace os
