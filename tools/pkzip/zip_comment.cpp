#include "zip_comment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive_access.h"
#include "comment_input.h"
#include "end_record.h"
#include "names.h"

namespace pkzip {
namespace {

std::string Reason(int error_number) { return std::string(" (") + std::strerror(error_number) + ")"; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { if (fd_ >= 0) close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Close() {  // 0, or the errno of a failed close
    const int result = close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The new archive: removed again unless it has been renamed over the old one.
class NewFile {
 public:
  explicit NewFile(std::string path) : path_(std::move(path)) {}
  ~NewFile() { if (!kept_) unlink(path_.c_str()); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  const std::string& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

struct Archive {
  struct stat info {};
  std::size_t comment_length = 0;   // of the comment it has now
  std::uint64_t record_offset = 0;  // of the end-of-central-directory record
};

// libzip has to accept the archive, and its reading of the end record (which weighs
// every "PK\5\6" against the central directory, so one inside a comment cannot
// mislead it) gives the length of the present comment.
MaybeFailure CheckArchive(const std::string& archive, Archive& found) {
  if (stat(archive.c_str(), &found.info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Failure{kZipNotFound, "Zip file not found: " + archive};
    return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  }
  if (!S_ISREG(found.info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  if (MaybeFailure failure = CheckArchiveWritable(archive, true)) return failure;
  auto opened = OpenArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  zip_t* zip = std::get<zip_t*>(opened);
  int length = 0;
  zip_get_archive_comment(zip, &length, ZIP_FL_ENC_RAW);
  found.comment_length = static_cast<std::size_t>(length);
  zip_discard(zip);
  return std::nullopt;
}

MaybeFailure ReadExactly(int fd, std::uint64_t offset, std::size_t length, std::string& bytes,
                         const std::string& archive) {
  bytes.resize(length);
  for (std::size_t done = 0; done < length;) {
    const ssize_t got = pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Failure{kDamagedZip, "Can't read " + archive + Reason(got < 0 ? errno : EIO)};
    done += static_cast<std::size_t>(got);
  }
  return std::nullopt;
}

// The record stands right before the comment, which ends the file.
MaybeFailure LocateEndRecord(int fd, const std::string& archive, Archive& found) {
  const Failure damaged{kDamagedZip, archive + " is damaged: its end of central directory is not where expected"};
  const auto size = static_cast<std::uint64_t>(found.info.st_size);
  if (size < kEndRecordSize + found.comment_length) return damaged;
  const std::uint64_t offset = size - kEndRecordSize - found.comment_length;
  std::string record;
  if (MaybeFailure failure = ReadExactly(fd, offset, kEndRecordSize, record, archive)) return failure;
  if (!IsEndRecord(record, found.comment_length)) return damaged;
  found.record_offset = offset;
  return std::nullopt;
}

int WriteAll(int fd, std::string_view bytes) {  // 0, or errno
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Everything up to the comment length, then the new length and the comment.
MaybeFailure WriteNewArchive(int from, int to, std::uint64_t length_offset, const std::string& comment,
                             const std::string& archive) {
  std::string chunk;
  for (std::uint64_t done = 0; done < length_offset;) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(1 << 20, length_offset - done));
    if (MaybeFailure failure = ReadExactly(from, done, part, chunk, archive)) return failure;
    if (const int error = WriteAll(to, chunk)) return WriteFailure(error, archive);
    done += part;
  }
  const char length[2] = {static_cast<char>(comment.size() & 0xFF), static_cast<char>(comment.size() >> 8)};
  int error = WriteAll(to, std::string_view(length, 2));
  if (error == 0) error = WriteAll(to, comment);
  if (error != 0) return WriteFailure(error, archive);
  return std::nullopt;
}

// Gives the new file the old one's permissions (and owner, where that is allowed), makes
// it durable and puts it in the old one's place. 0, or errno.
int Install(Descriptor& to, const NewFile& new_file, const struct stat& old, const std::string& archive) {
  if (fchmod(to.get(), old.st_mode & 07777) != 0) return errno;
  if (fchown(to.get(), old.st_uid, old.st_gid) != 0 && geteuid() == 0) return errno;
  if (fsync(to.get()) != 0) return errno;
  if (const int error = to.Close()) return error;
  if (rename(new_file.path().c_str(), archive.c_str()) != 0) return errno;
  return 0;
}

MaybeFailure ReplaceArchive(int from, const Archive& old, const std::string& comment, const std::string& archive) {
  std::string pattern = DirectoryOf(archive) + "/.PKZIP-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return WriteFailure(errno, archive);
  NewFile new_file(pattern);
  Descriptor to(fd);
  if (MaybeFailure failure = WriteNewArchive(from, fd, old.record_offset + kCommentLengthOffset, comment, archive))
    return failure;
  if (const int error = Install(to, new_file, old.info, archive)) return WriteFailure(error, archive);
  new_file.Keep();
  return std::nullopt;
}

}  // namespace

MaybeFailure SetArchiveComment(const std::string& archive) {
  Archive old;
  if (MaybeFailure failure = CheckArchive(archive, old)) return failure;
  Descriptor from(open(archive.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  if (fstat(from.get(), &old.info) != 0) return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  if (MaybeFailure failure = LocateEndRecord(from.get(), archive, old)) return failure;

  if (isatty(STDIN_FILENO)) {
    std::printf("Enter comment for %s, end with Ctrl-D:\n", archive.c_str());
    std::fflush(stdout);
  }
  auto comment = ReadComment(STDIN_FILENO);
  if (auto* failure = std::get_if<Failure>(&comment)) return *failure;
  const std::string& text = std::get<std::string>(comment);
  if (MaybeFailure failure = ReplaceArchive(from.get(), old, text, archive)) return failure;
  if (text.empty())
    std::printf("Comment removed from %s\n", archive.c_str());
  else
    std::printf("Comment of %zu bytes written to %s\n", text.size(), archive.c_str());
  return std::nullopt;
}

}  // namespace pkzip
