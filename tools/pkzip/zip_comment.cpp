#include "zip_comment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "archive_access.h"
#include "archive_lock.h"
#include "archive_path.h"
#include "comment_input.h"
#include "console.h"
#include "end_record.h"
#include "names.h"
#include "new_archive.h"
#include "zip_layout.h"

namespace pkzip {
namespace {

std::string Reason(int error_number) { return std::string(" (") + std::strerror(error_number) + ")"; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

struct Archive {
  struct stat info {};
  std::size_t comment_length = 0;   // of the comment it has now
  std::uint64_t record_offset = 0;  // of the end-of-central-directory record
  std::optional<ZipLayout> layout;  // read here, for all but ZIP64 archives
};

// The end record and central directory have to be sound, which also gives the length of
// the present comment (a "PK\5\6" inside a comment cannot mislead the reading). ZIP64
// archives, which that reading refuses, are checked by libzip instead.
MaybeFailure CheckArchive(const std::string& target, const std::string& archive, Descriptor& fd, Archive& found) {
  if (stat(target.c_str(), &found.info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Failure{kZipNotFound, "Zip file not found: " + archive};
    return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  }
  if (!S_ISREG(found.info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  if (MaybeFailure failure = CheckArchiveWritable(target, archive, true)) return failure;
  auto locked = OpenLockedArchive(target, archive);
  if (auto* failure = std::get_if<Failure>(&locked)) return *failure;
  fd = Descriptor(std::get<int>(locked));
  if (fd.get() < 0) return Failure{kZipNotFound, "Zip file not found: " + archive};
  if (fstat(fd.get(), &found.info) != 0) return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  if (!S_ISREG(found.info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  bool zip64 = false;
  auto layout = ReadLayout(fd.get(), static_cast<std::uint64_t>(found.info.st_size), archive, &zip64);
  if (auto* read = std::get_if<ZipLayout>(&layout)) {
    found.comment_length = read->comment.size();
    found.layout = std::move(*read);
    return std::nullopt;
  }
  if (!zip64) return std::get<Failure>(layout);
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

// Everything in front of the central directory as it is, the central directory with
// offsets that count any data in front (which the stored ones may leave out), the end
// record, the new comment.
MaybeFailure WriteWithLayout(NewArchive& out, int from, const ZipLayout& layout, const std::string& comment,
                             const std::string& archive) {
  const std::optional<std::string> central = AdjustedCentral(layout);
  if (!central || layout.central_start > 0xFFFFFFFF)
    return Failure{kDamagedZip,
                   "Can't update " + archive + ": it would need ZIP64, which this archiver does not write"};
  if (MaybeFailure failure = out.Copy(from, 0, layout.central_start)) return failure;
  std::string record = layout.end_record;
  Set32(record, 16, static_cast<std::uint32_t>(layout.central_start));
  record.resize(kCommentLengthOffset);
  Put16(record, static_cast<std::uint16_t>(comment.size()));
  return out.Write(*central + record + comment);
}

// A ZIP64 archive: everything up to the comment length as it is, then the new length
// and the comment.
MaybeFailure WriteKeepingOffsets(NewArchive& out, int from, const Archive& old, const std::string& comment) {
  if (MaybeFailure failure = out.Copy(from, 0, old.record_offset + kCommentLengthOffset)) return failure;
  const char length[2] = {static_cast<char>(comment.size() & 0xFF), static_cast<char>(comment.size() >> 8)};
  if (MaybeFailure failure = out.Write(std::string_view(length, 2))) return failure;
  return out.Write(comment);
}

MaybeFailure ReplaceArchive(int from, const Archive& old, const std::string& comment, const std::string& target,
                            const std::string& archive) {
  NewArchive out;
  if (MaybeFailure failure = out.Create(target, archive)) return failure;
  MaybeFailure written = old.layout ? WriteWithLayout(out, from, *old.layout, comment, archive)
                                    : WriteKeepingOffsets(out, from, old, comment);
  if (written) return written;
  return out.Install(old.info);
}

}  // namespace

MaybeFailure SetArchiveComment(const std::string& archive) {
  auto resolved = ResolveArchive(archive);
  if (auto* failure = std::get_if<Failure>(&resolved)) return *failure;
  const std::string& target = std::get<std::string>(resolved);
  Descriptor from(-1);
  Archive old;
  if (MaybeFailure failure = CheckArchive(target, archive, from, old)) return failure;
  if (MaybeFailure failure = LocateEndRecord(from.get(), archive, old)) return failure;

  if (isatty(STDIN_FILENO)) {
    PrintLine("Enter comment for " + archive + ", end with Ctrl-D:");
    std::fflush(stdout);
  }
  auto comment = ReadComment(STDIN_FILENO);
  if (auto* failure = std::get_if<Failure>(&comment)) return *failure;
  const std::string& text = std::get<std::string>(comment);
  if (MaybeFailure failure = ReplaceArchive(from.get(), old, text, target, archive)) return failure;
  if (text.empty()) PrintLine("Comment removed from " + archive);
  else PrintLine("Comment of " + std::to_string(text.size()) + " bytes written to " + archive);
  return std::nullopt;
}

}  // namespace pkzip
