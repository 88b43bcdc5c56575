#include "new_archive.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console.h"
#include "pkzip/names.h"
#include "temp_archive.h"

namespace pkzip {
namespace {

constexpr std::size_t kCopyBuffer = 1 << 20;

int SyncDirectory(const std::string& directory) {  // 0, or errno
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return result == EINVAL ? 0 : result;  // a file system that cannot sync directories
}

// The temporary file while there is one, for the handler below: a terminating signal
// (TALVO passes SIGTERM and SIGHUP on) must not leave it behind.
char temporary_path[4096];
constexpr int kTerminatingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void RemoveTemporaryAndDie(int signal_number) {
  if (temporary_path[0] != '\0') unlink(temporary_path);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void WatchTemporary(const std::string& path) {
  if (path.size() >= sizeof temporary_path) return;
  std::memcpy(temporary_path, path.c_str(), path.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kTerminatingSignals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kTerminatingSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started this program stays ignored.
    if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(signal_number, &action, nullptr);
  }
}

void ForgetTemporary() {
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  for (const int signal_number : kTerminatingSignals) sigaddset(&blocked, signal_number);
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  temporary_path[0] = '\0';
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

mode_t NewFileMode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// The name goes while the file is still locked, so that no other run can take it for
// one left behind in between.
NewArchive::~NewArchive() {
  if (!path_.empty()) {
    unlink(path_.c_str());
    ForgetTemporary();
  }
  if (fd_ >= 0) close(fd_);
}

MaybeFailure NewArchive::Failed(int error_number) const { return WriteFailure(error_number, shown_); }

MaybeFailure NewArchive::Create(const std::string& target, const std::string& shown) {
  target_ = target;
  shown_ = shown;
  RemoveAbandonedTemporaries(DirectoryOf(target));
  auto created = CreateTemporary(DirectoryOf(target));
  if (!created) return Failed(created.error());
  fd_ = created->fd;
  path_ = created->path;
  if (!path_.empty()) WatchTemporary(path_);
  return std::nullopt;
}

MaybeFailure NewArchive::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Failed(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
    position_ += static_cast<std::uint64_t>(put);
  }
  return std::nullopt;
}

MaybeFailure NewArchive::WriteAt(std::uint64_t position, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    off_t at = 0;
    if (!ToFileOffset(position + done, at)) return Failed(errno);
    const ssize_t put = pwrite(fd_, bytes.data() + done, bytes.size() - done, at);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Failed(errno);
    done += static_cast<std::size_t>(put);
  }
  return std::nullopt;
}

MaybeFailure NewArchive::TruncateTo(std::uint64_t position) {
  off_t length = 0;
  if (!ToFileOffset(position, length)) return Failed(errno);
  if (ftruncate(fd_, length) != 0) return Failed(errno);
  if (lseek(fd_, length, SEEK_SET) < 0) return Failed(errno);
  position_ = position;
  return std::nullopt;
}

MaybeFailure NewArchive::Copy(int from, std::uint64_t offset, std::uint64_t length) {
  off_t in = 0;
  if (!ToFileOffset(offset, in)) return Failed(errno);
  while (kernel_copy_ && length > 0) {
    // At most 1 GiB a call: a length of 4 GiB or more does not fit a 32-bit size_t.
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t{1} << 30));
    const ssize_t copied = copy_file_range(from, &in, fd_, nullptr, part, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      kernel_copy_ = false;  // from here on through a buffer
      break;
    }
    if (copied < 0) return Failed(errno);
    if (copied == 0) return Failure{kDamagedZip, "Can't read " + shown_ + " (unexpected end of file)"};
    length -= static_cast<std::uint64_t>(copied);
    position_ += static_cast<std::uint64_t>(copied);
  }
  if (length == 0) return std::nullopt;
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBuffer, length)));
  for (auto at = static_cast<std::uint64_t>(in); length > 0;) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length));
    if (!ReadAt(from, at, part, buffer.data()))
      return Failure{kDamagedZip, "Can't read " + shown_ + " (" + std::strerror(errno) + ")"};
    if (MaybeFailure failure = Write(std::string_view(buffer.data(), part))) return failure;
    at += part;
    length -= part;
  }
  return std::nullopt;
}

MaybeFailure NewArchive::Install(const std::optional<struct stat>& old) {
  if (old) {
    if (fchmod(fd_, old->st_mode & 07777) != 0) return Failed(errno);
    if (fchown(fd_, old->st_uid, old->st_gid) != 0 && geteuid() == 0) return Failed(errno);
  } else if (fchmod(fd_, NewFileMode()) != 0) {
    return Failed(errno);
  }
  if (fsync(fd_) != 0) return Failed(errno);
  if (MaybeFailure failure = Place(old.has_value())) return failure;
  ForgetTemporary();
  // The file stays open, and so locked, until it has taken the archive's place. Once
  // synced, closing it has nothing left to report.
  close(fd_);
  fd_ = -1;
  // The archive is replaced by now: a crash may yet undo that, but it is done.
  if (const int error = SyncDirectory(DirectoryOf(target_))) {
    std::fflush(stdout);
    PrintLine(stderr, "PKZIP: Warning! " + shown_ + " is updated, but its directory could not be synced (" +
                          std::strerror(error) + ")");
  }
  return std::nullopt;
}

MaybeFailure NewArchive::Place(bool replacing) {
  TemporaryFile file{fd_, path_};
  if (!replacing) {
    const int error = PlaceAsNew(file, target_);
    path_ = file.path;
    if (error == EEXIST) {
      made_meanwhile_ = true;
      return Failure{kCannotOpenFile, "Can't create " + shown_ + " (another run made it meanwhile)"};
    }
    return error == 0 ? std::nullopt : Failed(error);
  }
  if (path_.empty()) {
    if (const int error = NameTemporary(file, DirectoryOf(target_))) return Failed(error);
    path_ = file.path;
    WatchTemporary(path_);
  }
  if (rename(path_.c_str(), target_.c_str()) != 0) return Failed(errno);
  path_.clear();
  return std::nullopt;
}

}  // namespace pkzip
