#include "os/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "os/file_system.h"
#include "os/shared_directory.h"
#include "os/termination.h"

namespace os {

TextReader::~TextReader() {
  if (fd_ >= 0) files_.Close(fd_);
}

bool TextReader::Fail(FileOp op) {
  failure_ = {op, errno};
  failed_ = true;
  exhausted_ = true;
  return false;
}

bool TextReader::Open(const std::string& path) {
  ReadOpenResult opened = OpenForReading(files_, path);
  passed_over_ = opened.outcome == ReadOpen::NotRegular || opened.outcome == ReadOpen::ForeignLink;
  switch (opened.outcome) {
    case ReadOpen::Opened: fd_ = opened.fd; return true;
    case ReadOpen::NotRegular: errno = kNotRegularFile; break;
    case ReadOpen::ForeignLink:
    case ReadOpen::Failed: errno = opened.error; break;
  }
  return Fail(FileOp::Open);
}

bool TextReader::Fill() {
  while (!exhausted_) {
    EndOnTermination();
    ssize_t got = files_.Read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) exhausted_ = true;
    else if (errno != EINTR) Fail(FileOp::Read);
  }
  return false;
}

int TextReader::Peek() {
  if (pos_ == end_ && !Fill()) return kEndOfData;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextReader::ReadLine(std::string& line, std::size_t capacity) {
  line.clear();
  for (int c = Peek(); c != kEndOfData && c != kCtrlZ; c = Peek()) {
    ++pos_;
    if (c == '\r') {
      if (Peek() == '\n') ++pos_;
      break;
    }
    if (line.size() < capacity) line.push_back(static_cast<char>(c));
  }
  return !failed_;
}

bool TextReader::Close() {
  int fd = fd_;
  fd_ = -1;
  if (failed_) return false;
  return fd < 0 || files_.Close(fd) == 0 || Fail(FileOp::Close);
}

namespace {

// Where a save really goes: the file a symbolic link points to, when it resolves.
std::string SaveTarget(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string TempTemplate(const std::string& target) {
  std::size_t name = target.find_last_of('/') + 1;  // 0 when there is no "/"
  return target.substr(0, name) + "." + target.substr(name) + ".XXXXXX";
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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

// Data, sync and close: a failing close means the data did not all arrive.
std::optional<FileFailure> FinishFile(FileSystem& files, int fd, std::string_view content) {
  std::optional<FileFailure> failure = WriteAll(files, fd, content);
  if (!failure && files.Sync(fd) != 0) failure = FileFailure{FileOp::Write, errno};
  if (files.Close(fd) != 0 && !failure) failure = FileFailure{FileOp::Write, errno};
  return failure;
}

void SyncDirectoryOf(const std::string& target) {
  std::size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A writable file in a directory where no new file may be made: only an
// overwrite in place can save it. What is opened must still be a regular file.
std::optional<FileFailure> OverwriteInPlace(FileSystem& files, const std::string& target, std::string_view content) {
  int fd = files.Open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return FileFailure{FileOp::Create, errno};
  if (!KeepIfRegular(files, fd)) return FileFailure{FileOp::Create, kNotRegularFile};
  if (::ftruncate(fd, 0) != 0) {
    int error = errno;
    files.Close(fd);
    return FileFailure{FileOp::Create, error};
  }
  return FinishFile(files, fd, content);
}

std::optional<FileFailure> WriteNewAndRename(FileSystem& files, const std::string& target, const struct stat* old,
                                             std::string_view content) {
  std::string temp = TempTemplate(target);
  int fd = files.CreateUnique(temp);
  if (fd < 0) {
    int error = errno;
    if (old && error == EACCES) return OverwriteInPlace(files, target, content);
    return FileFailure{FileOp::Create, error};
  }
  if (old) (void)!::fchown(fd, old->st_uid, old->st_gid);  // succeeds only where allowed
  ::fchmod(fd, old ? old->st_mode & 07777 : NewFileMode());
  std::optional<FileFailure> failure = FinishFile(files, fd, content);
  if (!failure && files.Rename(temp.c_str(), target.c_str()) != 0) failure = FileFailure{FileOp::Create, errno};
  if (failure) files.Remove(temp.c_str());
  return failure;
}

}  // namespace

std::optional<FileFailure> ReplaceFile(FileSystem& files, const std::string& path, std::string_view content) {
  if (!MayFollowLink(path)) return FileFailure{FileOp::Create, EACCES};
  std::string target = SaveTarget(path);
  struct stat old;
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return FileFailure{FileOp::Create, EISDIR};
  // A FIFO, device or socket of that name is neither written into nor replaced.
  if (exists && !S_ISREG(old.st_mode)) return FileFailure{FileOp::Create, kNotRegularFile};
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return FileFailure{FileOp::Create, errno};
  std::optional<FileFailure> failure = WriteNewAndRename(files, target, exists ? &old : nullptr, content);
  if (!failure) SyncDirectoryOf(target);
  return failure;
}

}  // namespace os
