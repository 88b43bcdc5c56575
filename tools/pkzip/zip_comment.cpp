#include "zip_comment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive_access.h"
#include "archive_path.h"
#include "console.h"
#include "comment_input.h"
#include "end_record.h"
#include "names.h"
#include "new_archive.h"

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

 private:
  int fd_;
};

struct Archive {
  struct stat info {};
  std::size_t comment_length = 0;   // of the comment it has now
  std::uint64_t record_offset = 0;  // of the end-of-central-directory record
};

// libzip has to accept the archive, and its reading of the end record (which weighs
// every "PK\5\6" against the central directory, so one inside a comment cannot
// mislead it) gives the length of the present comment.
MaybeFailure CheckArchive(const std::string& target, const std::string& archive, Archive& found) {
  if (stat(target.c_str(), &found.info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Failure{kZipNotFound, "Zip file not found: " + archive};
    return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  }
  if (!S_ISREG(found.info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  if (MaybeFailure failure = CheckArchiveWritable(target, archive, true)) return failure;
  auto opened = OpenArchive(target, archive, ZIP_RDONLY | ZIP_CHECKCONS);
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

// Everything up to the comment length as it is, then the new length and the comment.
MaybeFailure ReplaceArchive(int from, const Archive& old, const std::string& comment, const std::string& target,
                            const std::string& archive) {
  NewArchive out;
  if (MaybeFailure failure = out.Create(target, archive)) return failure;
  if (MaybeFailure failure = out.Copy(from, 0, old.record_offset + kCommentLengthOffset)) return failure;
  const char length[2] = {static_cast<char>(comment.size() & 0xFF), static_cast<char>(comment.size() >> 8)};
  if (MaybeFailure failure = out.Write(std::string_view(length, 2))) return failure;
  if (MaybeFailure failure = out.Write(comment)) return failure;
  return out.Install(old.info);
}

}  // namespace

MaybeFailure SetArchiveComment(const std::string& archive) {
  auto resolved = ResolveArchive(archive);
  if (auto* failure = std::get_if<Failure>(&resolved)) return *failure;
  const std::string& target = std::get<std::string>(resolved);
  Archive old;
  if (MaybeFailure failure = CheckArchive(target, archive, old)) return failure;
  Descriptor from(open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  if (fstat(from.get(), &old.info) != 0) return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  if (MaybeFailure failure = LocateEndRecord(from.get(), archive, old)) return failure;

  if (isatty(STDIN_FILENO)) {
    PrintLine("Enter comment for " + archive + ", end with Ctrl-D:");
    std::fflush(stdout);
  }
  auto comment = ReadComment(STDIN_FILENO);
  if (auto* failure = std::get_if<Failure>(&comment)) return *failure;
  const std::string& text = std::get<std::string>(comment);
  if (MaybeFailure failure = ReplaceArchive(from.get(), old, text, target, archive)) return failure;
  if (text.empty())
    PrintLine("Comment removed from " + archive);
  else
    PrintLine("Comment of " + std::to_string(text.size()) + " bytes written to " + archive);
  return std::nullopt;
}

}  // namespace pkzip
