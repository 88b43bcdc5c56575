#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace os {

// Rules for names that stand in directories other users may write, such as a shared
// upload area with mode 1777 or 0777. They depend on POSIX calls only, so that the
// shipped archiver can use them too.
//
// The rule for one step: an entry (a file, a directory, a link, anything) may be taken
// as the user's own when it belongs to the user running the program or to root, or
// when neither group nor others may write the directory that holds it. Whoever may
// write a directory may put any entry there, sticky bit or not (the sticky bit only
// keeps them from removing or replacing the entries of others), so the rule is the
// kernel's protected-symlinks idea widened to every such directory and to every kind
// of entry. A name that is not there may be used: what is made there is the user's.
//
// The rule holds for every step of a path, from the root (for a relative path, from
// the current directory and every directory above it) to the last name: a directory or
// a link of another user's on the way is not used either. The path is walked one name
// at a time from a descriptor of the directory before it, never by its name again, and
// a link is followed only once it has passed the rule, its target then walked the same
// way. What the walk checked is what is used: the caller opens, writes or starts the
// entry through the walk's descriptors. OpenSSH's safe_path() (auth.c) checks every
// directory of a path in the same spirit.

// Why a walk refuses, as an errno-like value (no errno has these values; the program's
// run-time errors count them as "anything else", 5):
// the entry itself is another user's in a directory that group or others may write;
inline constexpr int kNotTrusted = -2;
// a directory that has to be the user's own (the settings directory) which group or
// others may write;
inline constexpr int kOthersMayWrite = -3;
// such a directory that is another user's symbolic link;
inline constexpr int kAnotherUsersLink = -4;
// a directory or link on the way to the entry is another user's in a directory that
// group or others may write.
inline constexpr int kPathNotTrusted = -5;

// Whether `error` is one of the refusals above rather than a failure of the file system.
bool IsRefusal(int error);

// An open descriptor that closes with the object.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// What a walk found at the end of a path.
struct FoundEntry {
  // The directory that holds the last name (O_PATH), once the walk got that far: also
  // when the last name is not there, so that it can be made there. `dir_path` is that
  // directory as the walk named it ("." for the current one), for messages and logs.
  Descriptor dir;
  std::string dir_path;
  std::string name;  // the last name, in `dir` (where a link at the end leads)
  // The entry itself (O_PATH, not followed), and what it is; `info` also when the
  // entry is refused.
  Descriptor entry;
  struct stat info {};
  // 0 when the entry was found and may be used; else an errno (ENOENT: not there) or a
  // refusal above.
  int error = ENOENT;
  bool through_link = false;  // the path's last name is a link, which was followed
};

// Walks `path` by the rule. A link as the last name is followed (by the rule) when
// `follow_last_link` is set, else the link itself is the entry. A path that passes
// through more than 40 links fails with ELOOP, as the kernel's own lookup does.
FoundEntry FindByRule(const std::string& path, bool follow_last_link);

// Opens the entry `found` names with `flags` (O_NOFOLLOW and O_CLOEXEC added), and
// only when the name still leads to the entry that was checked: -1 and errno (EAGAIN
// when it no longer does) otherwise. O_PATH gives a new descriptor of the entry itself.
int OpenFound(const FoundEntry& found, int flags);

// Whether the entry at `path`, when it is a symbolic link, may be followed: the rule
// for its last step alone; anything that is not a link (or is not there) may be. The
// shipped archiver asks this of each link that leads to an archive.
bool MayFollowLink(const std::string& path);

}  // namespace os
