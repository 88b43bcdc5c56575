// ReplaceFile (declared in os/text_file.h): the one way the program saves a file.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <random>
#include <string_view>

#include "os/file_system.h"
#include "os/runtime_error.h"
#include "os/shared_directory.h"
#include "os/text_file.h"

namespace os {
namespace {

// How many random temporary names are tried before a save gives up.
constexpr int kTemporaryNameTries = 100;

// A temporary name of a save of `base`: "." + base + ".talvo-" + six letters or digits
// + ".tmp". The mark "talvo-" and the ".tmp" after the six characters keep it apart
// from every name a user or another tool gives a file: rsync, for one, names its
// temporaries "." + base + "." + six characters, as this program's saves once did.
constexpr std::string_view kTemporaryMark = ".talvo-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kRandomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A temporary name of a save of `base`, its six characters chosen at random.
std::string RandomTempName(std::string_view base) {
  static std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kRandomLetters.size() - 1);
  std::string name = "." + std::string(base) + std::string(kTemporaryMark);
  for (std::size_t i = 0; i < kRandomLength; ++i) name += kRandomLetters[pick(source)];
  return name.append(kTemporaryEnd);
}

// Whether `name`, a name in the saved file's directory, is one of the temporary names
// of a save of `base`.
bool IsTemporaryName(std::string_view name, std::string_view base) {
  const std::size_t stem = 1 + base.size() + kTemporaryMark.size();
  if (name.size() != stem + kRandomLength + kTemporaryEnd.size() || name[0] != '.' ||
      name.substr(1, base.size()) != base || name.substr(1 + base.size(), kTemporaryMark.size()) != kTemporaryMark ||
      !name.ends_with(kTemporaryEnd))
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem),
                     name.begin() + static_cast<std::ptrdiff_t>(stem + kRandomLength),
                     [](char c) { return kRandomLetters.find(c) != std::string_view::npos; });
}

// Removes the temporary name `name` in the open directory `dir` when it is what an
// interrupted save left: a regular file of the user's own (never a link), that no
// save holds. Every save holds an flock on its new file until the file has its
// place, and the lock is taken here on the file that the name still leads to.
void RemoveIfLeftBehind(int dir, const char* name) {
  int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened, named;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
    ::unlinkat(dir, name, 0);
  ::close(fd);
}

// Takes away what interrupted saves of `base` left beside it in `dir`. A save stopped
// between the two calls that give a finished file the target's name leaves it under
// a temporary name; so does one stopped anywhere where the file system has no files
// without a name. The next save of the same name removes them, and nothing else.
void RemoveLeftTemporaries(const CheckedDir& dir, const std::string& base) {
  int fd = ::openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing))
    if (IsTemporaryName(entry->d_name, base)) RemoveIfLeftBehind(::dirfd(listing), entry->d_name);
  ::closedir(listing);
}

// Holds the new file against RemoveLeftTemporaries of other saves until it is closed.
// Taken on a named file, the lock may come after another save took the name away:
// false then, and the file is to be made anew.
bool HoldNewFile(int fd, const CheckedDir& dir, const std::string* name) {
  ::flock(fd, LOCK_EX);
  if (!name) return true;
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::fstatat(dir.fd, name->c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A new file gets the old file's owner (where that is allowed) and permission bits,
// or the usual mode of a new file.
void TakeOver(int fd, const struct stat* old) {
  if (old) (void)!::fchown(fd, old->st_uid, old->st_gid);
  ::fchmod(fd, old ? old->st_mode & 07777 : NewFileMode());
}

std::optional<FileFailure> WriteAll(FileSystem& files, int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t put = files.Write(fd, content.data(), content.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FileFailure{FileOp::Write, errno};
    content.remove_prefix(static_cast<std::size_t>(put));
  }
  return std::nullopt;
}

std::optional<FileFailure> WriteAllAt(FileSystem& files, int fd, std::string_view content, off_t offset) {
  while (!content.empty()) {
    ssize_t put = files.WriteAt(fd, content.data(), content.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FileFailure{FileOp::Write, errno};
    content.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return std::nullopt;
}

std::optional<FileFailure> WriteAndSync(FileSystem& files, int fd, std::string_view content) {
  std::optional<FileFailure> failure = WriteAll(files, fd, content);
  if (!failure && files.Sync(fd) != 0) failure = FileFailure{FileOp::Write, errno};
  return failure;
}

// Whether a write of `size` bytes from the start of a file stays within the file
// size limit (RLIMIT_FSIZE), which would cut it short.
bool WithinSizeLimit(std::size_t size) {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

// The steps of OverwriteInPlace on the open file; `image` is the new content and a
// Ctrl-Z. A failure before the new text is written leaves the old bytes (the file is
// cut back to its old size); a failure after that leaves the new text.
std::optional<FileFailure> OverwriteSteps(FileSystem& files, int fd, off_t old_size, std::string_view image) {
  auto image_size = static_cast<off_t>(image.size());
  std::optional<FileFailure> failure;
  if (old_size < image_size) {
    std::string ends(static_cast<std::size_t>(image_size - old_size), kCtrlZ);
    failure = WriteAllAt(files, fd, ends, old_size);
    if (!failure && files.Sync(fd) != 0) failure = FileFailure{FileOp::Write, errno};
  }
  if (!failure) failure = WriteAllAt(files, fd, image, 0);
  if (failure) {
    (void)files.Truncate(fd, old_size);
    return failure;
  }
  if (files.Sync(fd) != 0) return FileFailure{FileOp::Write, errno};
  if (files.Truncate(fd, image_size - 1) != 0 || files.Sync(fd) != 0) return FileFailure{FileOp::Write, errno};
  return std::nullopt;
}

// A writable file in a directory where no new file may be made can only be saved by
// writing over it. The program's readers end a text at a Ctrl-Z as at the end of the
// file (so did the programs of DOS), and that lets every state of the file read as
// the old text or the new one:
//   1. A file shorter than the new text and a Ctrl-Z is first grown to that length
//      with Ctrl-Z bytes, and synced. It reads as the old text: a Ctrl-Z ends it
//      where the end of the file did.
//   2. The new text and a Ctrl-Z are written over the start of the file in one write,
//      and synced. Before the write the file reads as the old text, after it as the
//      new one, which the Ctrl-Z ends before whatever of the old bytes stands behind.
//   3. The file is truncated to the new text's length, and synced. It reads as the
//      new text before and after.
// When the program stops, each step has happened whole or not at all: a write within
// one page of a file goes in whole or fails whole, and the only limit that could cut
// it short, the file size limit, is checked first. When the machine stops, the synced
// steps stay and the one under way is kept or lost: step 1 makes the file longer, and
// the file systems in use (ext4 with ordered data, the default; XFS; btrfs) record
// the longer size only once the bytes behind it are written; step 2 leaves the size as
// it is and changes only bytes within the file's first sector (the program's files
// are a few hundred bytes: ten description lines, four settings), which the disk
// writes whole; step 3 only shortens the file. Whichever it keeps, the file reads as
// the old text or the new one.
std::optional<FileFailure> OverwriteInPlace(FileSystem& files, const FoundEntry& target, std::string_view content) {
  std::string image(content);
  image.push_back(kCtrlZ);
  if (!WithinSizeLimit(image.size())) return FileFailure{FileOp::Write, EFBIG};
  int fd = files.OpenFound(target, O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FileFailure{FileOp::Create, errno};
  if (!KeepIfRegular(files, fd)) return FileFailure{FileOp::Create, kNotRegularFile};
  struct stat opened;
  if (::fstat(fd, &opened) != 0) {
    int error = errno;
    files.Close(fd);
    return FileFailure{FileOp::Create, error};
  }
  std::optional<FileFailure> failure = OverwriteSteps(files, fd, opened.st_size, image);
  if (files.Close(fd) != 0 && !failure) failure = FileFailure{FileOp::Write, errno};
  return failure;
}

// The new file under a temporary name from the start, renamed over the target: the
// way where the file system has no files without a name. A failure removes the
// temporary file; an interrupted save leaves it, for the next save to remove.
std::optional<FileFailure> WriteNamedAndRename(FileSystem& files, const FoundEntry& target, const struct stat* old,
                                               std::string_view content) {
  const CheckedDir dir = DirOf(target);
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kTemporaryNameTries; ++tries) {
    temp = RandomTempName(target.name);
    fd = files.CreateNew(dir, temp.c_str(), 0600);
    if (fd < 0) {
      int error = errno;
      if (error == EEXIST) continue;
      if (old && error == EACCES) return OverwriteInPlace(files, target, content);
      return FileFailure{FileOp::Create, error};
    }
    if (!HoldNewFile(fd, dir, &temp)) {
      files.Close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return FileFailure{FileOp::Create, EEXIST};
  TakeOver(fd, old);
  std::optional<FileFailure> failure = WriteAndSync(files, fd, content);
  // A failing close means the data did not all arrive.
  if (files.Close(fd) != 0 && !failure) failure = FileFailure{FileOp::Write, errno};
  if (!failure && files.Rename(dir, temp.c_str(), target.name.c_str()) != 0)
    failure = FileFailure{FileOp::Create, errno};
  if (failure) {
    files.Remove(dir, temp.c_str());
    return failure;
  }
  (void)files.SyncDirectory(dir);
  return std::nullopt;
}

// Gives the complete, synced file without a name behind `fd` the target's name. No
// file there: linked under the name itself, which makes the whole file appear at
// once (a file of that name that appeared meanwhile is replaced as below). A file
// there: no call links over an existing name, so the file is linked under a
// temporary name and renamed over the target right away; only a stop between the two
// calls leaves that name, holding the whole new file. False in `linked` when the
// file system does not link such files after all.
std::optional<FileFailure> LinkOverTarget(FileSystem& files, int fd, const FoundEntry& target, bool replace,
                                          bool& linked) {
  const CheckedDir dir = DirOf(target);
  linked = true;
  if (!replace) {
    if (files.LinkTmpFile(fd, dir, target.name.c_str()) == 0) return std::nullopt;
    if (errno != EEXIST) {
      linked = false;
      return std::nullopt;
    }
  }
  for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
    std::string temp = RandomTempName(target.name);
    if (files.LinkTmpFile(fd, dir, temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      linked = false;
      return std::nullopt;
    }
    if (files.Rename(dir, temp.c_str(), target.name.c_str()) == 0) return std::nullopt;
    FileFailure failure{FileOp::Create, errno};
    files.Remove(dir, temp.c_str());
    return failure;
  }
  return FileFailure{FileOp::Create, EEXIST};
}

// The new file without a name until it is complete. False in `available` (and
// nothing changed) where the file system has no such files, or cannot link one.
std::optional<FileFailure> WriteUnnamedAndLink(FileSystem& files, const FoundEntry& target, const struct stat* old,
                                               std::string_view content, bool& available) {
  const CheckedDir dir = DirOf(target);
  int fd = files.OpenTmpFile(dir, 0600);
  available = fd >= 0;
  if (!available) return std::nullopt;
  HoldNewFile(fd, dir, nullptr);
  TakeOver(fd, old);
  std::optional<FileFailure> failure = WriteAndSync(files, fd, content);
  if (!failure) failure = LinkOverTarget(files, fd, target, old != nullptr, available);
  // The data are synced before the file gets its name; nothing depends on the close.
  (void)files.Close(fd);
  if (failure || !available) return failure;
  (void)files.SyncDirectory(dir);
  return std::nullopt;
}

// Where the save of `path` goes, found by the rules for shared directories: the file
// a symbolic link leads to, or the name itself when it is no link or a link that leads
// nowhere (which the new file then replaces). `exists` tells whether a regular file
// stands there to be replaced; anything else that stands there fails the save.
std::optional<FileFailure> FindTarget(FileSystem& files, const std::string& path, FoundEntry& target, bool& exists) {
  target = files.Find(path, /*follow_last_link=*/true);
  if (target.through_link && target.error != 0 && !IsRefusal(target.error))
    target = files.Find(path, /*follow_last_link=*/false);
  exists = false;
  if (IsRefusal(target.error) || !target.dir) return FileFailure{FileOp::Create, target.error};
  if (target.error == ENOENT || (target.error == 0 && S_ISLNK(target.info.st_mode))) return std::nullopt;
  if (target.error != 0) return FileFailure{FileOp::Create, target.error};
  if (S_ISDIR(target.info.st_mode)) return FileFailure{FileOp::Create, EISDIR};
  // A FIFO, device or socket of that name is neither written into nor replaced.
  if (!S_ISREG(target.info.st_mode)) return FileFailure{FileOp::Create, kNotRegularFile};
  if (::faccessat(target.dir.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
    return FileFailure{FileOp::Create, errno};
  exists = true;
  return std::nullopt;
}

}  // namespace

std::optional<FileFailure> ReplaceFile(FileSystem& files, const std::string& path, std::string_view content) {
  FoundEntry target;
  bool exists = false;
  if (std::optional<FileFailure> failure = FindTarget(files, path, target, exists)) return failure;
  const struct stat* old = exists ? &target.info : nullptr;
  RemoveLeftTemporaries(DirOf(target), target.name);
  bool unnamed = false;
  std::optional<FileFailure> failure = WriteUnnamedAndLink(files, target, old, content, unnamed);
  if (unnamed) return failure;
  return WriteNamedAndRename(files, target, old, content);
}

}  // namespace os
