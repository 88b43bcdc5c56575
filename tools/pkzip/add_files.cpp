#include "add_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "archive_access.h"
#include "archive_lock.h"
#include "archive_path.h"
#include "common/utf8.h"
#include "console.h"
#include "input_files.h"
#include "new_archive.h"
#include "pkzip/names.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_records.h"

namespace pkzip {
namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kMaximumCompression = 0x0002;  // general purpose flag bits 1-2 for level 9
constexpr std::uint16_t kUtf8Name = 0x0800;
constexpr std::size_t kInputBuffer = std::size_t{256} * 1024;
constexpr int kAttempts = 5;  // at making a new archive while other runs make it too

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

struct NewEntry : EntryHeader {
  bool replaced = false;    // an entry of this name was there before
  bool superseded = false;  // a later file of the same name replaces it
};

void SetDosTime(std::time_t mtime, NewEntry& entry) {
  std::tm local{};
  localtime_r(&mtime, &local);
  if (local.tm_year < 80) {  // before 1980, which DOS times cannot show
    local = std::tm{};
    local.tm_year = 80;
    local.tm_mday = 1;
  } else if (local.tm_year > 207) {
    local = std::tm{};
    local.tm_year = 207;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
  }
  entry.date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  entry.time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

Failure TooLarge(const std::string& archive) {
  return {kDamagedZip, "Can't update " + archive + ": an entry's extra fields leave no room for its ZIP64 offset"};
}

Failure Changed(const std::string& path) { return {kCannotOpenFile, "Can't read file " + path + " (it changed)"}; }

// Whether the sizes of the entry from `input` need ZIP64 fields: decided before its
// local header is written, from the file's size.
bool NeedsZip64Sizes(int input) {
  struct stat info {};
  return fstat(input, &info) == 0 && static_cast<std::uint64_t>(info.st_size) >= kZip64Limit;
}

struct Deflater {
  z_stream stream{};
  bool ready = false;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

// Deflates the file into the archive; when that would not make it smaller, the file is
// stored instead.
MaybeFailure WriteEntry(NewArchive& out, int input, const std::string& path, NewEntry& entry) {
  entry.offset = out.position();
  entry.zip64_sizes = NeedsZip64Sizes(input);
  entry.method = kDeflated;
  entry.flags |= kMaximumCompression;
  if (MaybeFailure failure = out.Write(LocalHeader(entry))) return failure;
  const std::uint64_t data_start = out.position();

  Deflater deflater;
  if (deflateInit2(&deflater.stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return Failure{kOutOfMemory, "Insufficient memory deflating " + path};
  deflater.ready = true;
  auto in = std::make_unique<char[]>(kInputBuffer);
  auto compressed = std::make_unique<char[]>(kInputBuffer);
  uLong crc = crc32(0, nullptr, 0);
  for (bool end = false; !end;) {
    const ssize_t got = read(input, in.get(), kInputBuffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure{kCannotOpenFile, "Can't read file " + path + " (" + std::strerror(errno) + ")"};
    end = got == 0;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(in.get()), static_cast<uInt>(got));
    entry.size += static_cast<std::uint64_t>(got);
    if (entry.size >= kZip64Limit && !entry.zip64_sizes) return Changed(path);
    deflater.stream.next_in = reinterpret_cast<Bytef*>(in.get());
    deflater.stream.avail_in = static_cast<uInt>(got);
    do {
      deflater.stream.next_out = reinterpret_cast<Bytef*>(compressed.get());
      deflater.stream.avail_out = kInputBuffer;
      deflate(&deflater.stream, end ? Z_FINISH : Z_NO_FLUSH);
      const std::size_t made = kInputBuffer - deflater.stream.avail_out;
      if (MaybeFailure failure = out.Write(std::string_view(compressed.get(), made))) return failure;
    } while (deflater.stream.avail_out == 0);
  }
  entry.crc = static_cast<std::uint32_t>(crc);
  entry.compressed = out.position() - data_start;
  if (entry.compressed < entry.size) return out.WriteAt(entry.offset, LocalHeader(entry));

  entry.method = kStored;
  entry.flags &= static_cast<std::uint16_t>(~kMaximumCompression);
  entry.compressed = entry.size;
  if (MaybeFailure failure = out.TruncateTo(entry.offset)) return failure;
  if (MaybeFailure failure = out.Write(LocalHeader(entry))) return failure;
  if (MaybeFailure failure = out.Copy(input, 0, entry.size)) {
    if (failure->level == kDamagedZip) return Changed(path);
    return failure;
  }
  return std::nullopt;
}

MaybeFailure CheckArchivePath(const std::string& target, const std::string& archive, bool& exists) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return Failure{kZipReadOnly, "Can't create " + archive + " (" + std::strerror(errno) + ")"};
    exists = false;
  } else if (!S_ISREG(info.st_mode)) {
    return Failure{kDamagedZip, archive + " is not a zip file"};
  } else {
    exists = true;
  }
  return CheckArchiveWritable(target, archive, exists);
}

// Marks the old entries and earlier new ones that the files replace.
std::vector<bool> PlanReplacements(const ZipLayout& old, std::vector<NewEntry>& added) {
  std::vector<bool> removed(old.entries.size(), false);
  for (std::size_t i = 0; i < added.size(); ++i) {
    for (std::size_t k = 0; k < old.entries.size(); ++k) {
      if (!removed[k] && SameName(old.entries[k].name(old.central), added[i].name)) {
        removed[k] = true;
        added[i].replaced = true;
      }
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (!added[k].superseded && SameName(added[k].name, added[i].name)) {
        added[k].superseded = true;
        added[i].replaced = true;
      }
    }
  }
  return removed;
}

// Copies everything in front of the central directory except the removed entries, and
// gives the central directory records of the kept ones their new offsets.
MaybeFailure CopyKeptEntries(NewArchive& out, int from, const ZipLayout& old, const std::vector<bool>& removed,
                             std::string& central, const std::string& archive) {
  std::vector<std::size_t> order(old.entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return old.entries[a].local_offset < old.entries[b].local_offset; });
  std::vector<std::uint64_t> new_offset(old.entries.size(), 0);
  std::uint64_t copied_to = 0;  // bytes of the old file dealt with
  for (std::size_t n = 0; n < order.size(); ++n) {
    const CentralEntry& entry = old.entries[order[n]];
    const std::uint64_t end = n + 1 < order.size() ? old.entries[order[n + 1]].local_offset : old.central_start;
    if (end <= entry.local_offset)
      return Failure{kDamagedZip, archive + " is not a zip file or is damaged (entries overlap)"};
    if (!removed[order[n]]) {
      new_offset[order[n]] = out.position() + (entry.local_offset - copied_to);
      continue;
    }
    char signature[4];
    if (!ReadAt(from, entry.local_offset, 4, signature) || std::memcmp(signature, "PK\x03\x04", 4) != 0)
      return Failure{kDamagedZip, archive + " is not a zip file or is damaged (bad local header)"};
    if (MaybeFailure failure = out.Copy(from, copied_to, entry.local_offset - copied_to)) return failure;
    copied_to = end;
  }
  if (MaybeFailure failure = out.Copy(from, copied_to, old.central_start - copied_to)) return failure;
  for (std::size_t i = 0; i < old.entries.size(); ++i) {
    if (removed[i]) continue;
    if (!AppendRecordAt(old.central, old.entries[i], new_offset[i], central)) return TooLarge(archive);
  }
  return std::nullopt;
}

std::string MethodText(const NewEntry& entry) {
  const long long saved = entry.size == 0
                              ? 0
                              : (static_cast<long long>(entry.size) - static_cast<long long>(entry.compressed)) * 100 /
                                    static_cast<long long>(entry.size);
  return std::string(entry.method == kDeflated ? "Deflating" : "Storing") + " (" + std::to_string(saved) + "%), done.";
}

// The archive as it stands, open and locked; no info when there is none yet.
struct OldArchive {
  Descriptor from;
  std::optional<struct stat> info;
  ZipLayout layout;
};

// Opens the archive under its lock and reads its layout. One that is gone by the
// time the lock is had (another run was replacing it) is made anew.
MaybeFailure ReadOldArchive(const std::string& target, const std::string& archive, bool exists, OldArchive& old) {
  if (!exists) return std::nullopt;
  auto locked = OpenLockedArchive(target, archive);
  if (!locked) return locked.error();
  old.from.fd = *locked;
  if (old.from.fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(old.from.fd, &info) != 0)
    return Failure{kCannotOpenFile, "Can't open " + archive + " (" + std::strerror(errno) + ")"};
  if (!S_ISREG(info.st_mode)) return Failure{kDamagedZip, archive + " is not a zip file"};
  old.info = info;
  if (info.st_size <= 0) return std::nullopt;
  auto layout = ReadLayout(FileSource(old.from.fd, static_cast<std::uint64_t>(info.st_size)), archive);
  if (!layout) return layout.error();
  old.layout = std::move(*layout);
  return std::nullopt;
}

std::vector<NewEntry> NewEntries(const std::vector<InputFile>& inputs) {
  std::vector<NewEntry> added(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    added[i].name = inputs[i].entry;
    if (talvo::IsUtf8BeyondAscii(added[i].name)) added[i].flags |= kUtf8Name;  // marked UTF-8
    SetDosTime(inputs[i].mtime, added[i]);
  }
  return added;
}

// Writes the new archive: the kept entries, the added ones, the central directory
// and the end records.
MaybeFailure WriteEntries(NewArchive& out, const OldArchive& old, const std::vector<bool>& removed,
                          const std::vector<InputFile>& inputs, const std::vector<std::string>& paths,
                          std::vector<NewEntry>& added, const std::string& archive) {
  const std::size_t kept = static_cast<std::size_t>(std::count(removed.begin(), removed.end(), false));
  const std::size_t entries = kept + static_cast<std::size_t>(std::count_if(
                                         added.begin(), added.end(), [](const NewEntry& e) { return !e.superseded; }));
  std::string central;
  if (MaybeFailure failure = CopyKeptEntries(out, old.from.fd, old.layout, removed, central, archive)) return failure;
  for (std::size_t i = 0; i < added.size(); ++i) {
    if (added[i].superseded) continue;
    if (MaybeFailure failure = WriteEntry(out, fileno(inputs[i].file.get()), paths[i], added[i])) return failure;
    AppendCentralRecord(added[i], central);
  }
  const std::uint64_t central_offset = out.position();
  const std::uint64_t central_size = central.size();
  central += EndRecords(entries, central_size, central_offset, old.layout.comment);
  return out.Write(central);
}

void PrintAdded(const std::vector<NewEntry>& added) {
  for (std::size_t i = 0; i < added.size(); ++i) {
    const NewEntry* final_entry = &added[i];
    for (std::size_t k = i + 1; final_entry->superseded && k < added.size(); ++k)
      if (SameName(added[k].name, added[i].name)) final_entry = &added[k];
    PrintLine(std::string(added[i].replaced ? "Updating:" : "  Adding:") + " " + added[i].name + "  " +
              MethodText(*final_entry));
  }
}

// One try at the update. `made_meanwhile` tells that a new archive was not put in place
// because another run made one in the meantime.
MaybeFailure AddInputs(const std::string& archive, const std::vector<std::string>& paths,
                       std::vector<InputFile>& inputs, bool& made_meanwhile) {
  auto resolved = ResolveArchive(archive);
  if (!resolved) return resolved.error();
  const std::string& target = *resolved;
  bool exists = false;
  if (MaybeFailure failure = CheckArchivePath(target, archive, exists)) return failure;
  OldArchive old;
  if (MaybeFailure failure = ReadOldArchive(target, archive, exists, old)) return failure;

  std::vector<NewEntry> added = NewEntries(inputs);
  const std::vector<bool> removed = PlanReplacements(old.layout, added);
  PrintLine(std::string(old.info ? "Updating" : "Creating") + " ZIP: " + archive);
  NewArchive out;
  if (MaybeFailure failure = out.Create(target, archive)) return failure;
  if (MaybeFailure failure = WriteEntries(out, old, removed, inputs, paths, added, archive)) return failure;
  if (MaybeFailure failure = out.Install(old.info)) {
    made_meanwhile = out.made_meanwhile();
    return failure;
  }
  PrintDroppedJunk(old.layout.trailing, archive);
  PrintAdded(added);
  return std::nullopt;
}

}  // namespace

MaybeFailure AddFiles(const std::string& archive, const std::vector<std::string>& paths) {
  auto opened = OpenInputFiles(paths);
  if (!opened) return opened.error();
  auto& inputs = *opened;
  for (int attempt = 1;; ++attempt) {
    bool made_meanwhile = false;
    MaybeFailure failure = AddInputs(archive, paths, inputs, made_meanwhile);
    if (!made_meanwhile || attempt == kAttempts) return failure;
    // The archive that another run made is updated like any other, from the start.
    for (InputFile& input : inputs) lseek(fileno(input.file.get()), 0, SEEK_SET);
  }
}

}  // namespace pkzip
