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
#include "new_archive.h"
#include "pkzip/names.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_records.h"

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
  ZipLayout layout;
};

// The end records and the central directory have to be sound, which also gives where
// the present comment is (a "PK\5\6" inside a comment makes the archive ambiguous and
// is refused).
MaybeFailure CheckArchive(const std::string& target, const std::string& archive, Descriptor& fd, Archive& found) {
  if (stat(target.c_str(), &found.info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Failure{kZipNotFound, "Zip file not found: " + archive};
    return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  }
  if (!S_ISREG(found.info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  if (MaybeFailure failure = CheckArchiveWritable(target, archive, true)) return failure;
  auto locked = OpenLockedArchive(target, archive);
  if (!locked) return locked.error();
  fd = Descriptor(*locked);
  if (fd.get() < 0) return Failure{kZipNotFound, "Zip file not found: " + archive};
  if (fstat(fd.get(), &found.info) != 0) return Failure{kCannotOpenFile, "Can't open " + archive + Reason(errno)};
  if (!S_ISREG(found.info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  auto layout = ReadLayout(FileSource(fd.get(), static_cast<std::uint64_t>(found.info.st_size)), archive);
  if (!layout) return layout.error();
  found.layout = std::move(*layout);
  return std::nullopt;
}

// Everything in front of the central directory as it is, the central directory with
// offsets that count the data in front (which the stored ones leave out), the end
// records, the new comment.
MaybeFailure WriteWithAdjustedOffsets(NewArchive& out, int from, const ZipLayout& layout, const std::string& comment,
                                      const std::string& archive) {
  std::string central;
  for (const CentralEntry& entry : layout.entries)
    if (!AppendRecordAt(layout.central, entry, entry.local_offset, central))
      return Failure{kDamagedZip,
                     "Can't update " + archive + ": an entry's extra fields leave no room for its ZIP64 offset"};
  if (MaybeFailure failure = out.Copy(from, 0, layout.central_start)) return failure;
  const std::uint64_t central_size = central.size();
  return out.Write(central + EndRecords(layout.entries.size(), central_size, layout.central_start, comment));
}

// Offsets that hold: everything up to the comment length as it is, then the new length
// and the comment.
MaybeFailure WriteKeepingOffsets(NewArchive& out, int from, const ZipLayout& layout, const std::string& comment) {
  if (MaybeFailure failure = out.Copy(from, 0, layout.comment_length_at)) return failure;
  const char length[2] = {static_cast<char>(comment.size() & 0xFF), static_cast<char>(comment.size() >> 8)};
  if (MaybeFailure failure = out.Write(std::string_view(length, 2))) return failure;
  return out.Write(comment);
}

MaybeFailure ReplaceArchive(int from, const Archive& old, const std::string& comment, const std::string& target,
                            const std::string& archive) {
  NewArchive out;
  if (MaybeFailure failure = out.Create(target, archive)) return failure;
  MaybeFailure written = old.layout.shift > 0 ? WriteWithAdjustedOffsets(out, from, old.layout, comment, archive)
                                              : WriteKeepingOffsets(out, from, old.layout, comment);
  if (written) return written;
  return out.Install(old.info);
}

}  // namespace

MaybeFailure SetArchiveComment(const std::string& archive) {
  auto resolved = ResolveArchive(archive);
  if (!resolved) return resolved.error();
  const std::string& target = *resolved;
  Descriptor from(-1);
  Archive old;
  if (MaybeFailure failure = CheckArchive(target, archive, from, old)) return failure;

  if (isatty(STDIN_FILENO)) {
    PrintLine("Enter comment for " + archive + ", end with Ctrl-D:");
    std::fflush(stdout);
  }
  auto comment = ReadComment(STDIN_FILENO);
  if (!comment) return comment.error();
  const std::string& text = *comment;
  if (HoldsEndSignature(text))
    return Failure{kBadParameters,
                   "Bad or illegal comment: it holds the bytes PK\\5\\6, the signature of the end "
                   "of central directory record, after which other archivers would not read " +
                       archive + "; the comment is not written"};
  if (MaybeFailure failure = ReplaceArchive(from.get(), old, text, target, archive)) return failure;
  PrintDroppedJunk(old.layout.trailing, archive);
  if (text.empty()) PrintLine("Comment removed from " + archive);
  else PrintLine("Comment of " + std::to_string(text.size()) + " bytes written to " + archive);
  return std::nullopt;
}

}  // namespace pkzip
