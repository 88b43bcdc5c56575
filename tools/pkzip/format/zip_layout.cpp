#include "pkzip/zip_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <numeric>
#include <optional>
#include <utility>

#include "byte_cursor.h"
#include "common/utf8.h"
#include "pkzip/end_record.h"

namespace pkzip {
namespace {

constexpr std::string_view kCentralSignature{"PK\x01\x02", 4};
constexpr std::string_view kLocalSignature{"PK\x03\x04", 4};
constexpr std::string_view kEndSignature{"PK\x05\x06", 4};
constexpr std::string_view kZip64EndSignature{"PK\x06\x06", 4};
constexpr std::string_view kZip64LocatorSignature{"PK\x06\x07", 4};
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;         // without an extensible data sector
constexpr std::uint64_t kZip64EndRemainder = 44;  // the size it states: all but its first 12 bytes
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::size_t kHeaderWindow = std::size_t{16} * 1024;

Failure Damaged(const std::string& archive, const std::string& why) {
  return {kDamagedZip, archive + " is not a zip file or is damaged (" + why + ")"};
}

Failure ReadFailure(const std::string& archive) {
  return {kDamagedZip, "Can't read " + archive + " (" + std::strerror(errno) + ")"};
}

// `where` the signature stands: "its comment holds" or "the bytes after its end hold".
Failure Ambiguous(const std::string& archive, const std::string& where) {
  return {kDamagedZip, archive + " is ambiguous: " + where +
                           " the signature of an end of central directory record, so other archivers may read "
                           "another archive in it"};
}

// The fields of the end records that locate the central directory.
struct EndFields {
  std::uint64_t disk = 0;
  std::uint64_t central_disk = 0;
  std::uint64_t here = 0;  // entries on this disk
  std::uint64_t count = 0;
  std::uint64_t central_size = 0;
  std::uint64_t central_offset = 0;
};

struct ExtraField {
  std::size_t at = 0;  // of its data, in the extra bytes
  std::string_view data;
};

// Walks the extra fields of a record, each of which must lie within it, and gives the
// ZIP64 one's data and how many bytes the whole fields take. After the last, fewer
// bytes than make a field's header are padding (writers that align data leave such,
// of any value, and unzip passes over them); nothing when more are left.
std::optional<std::size_t> WalkExtraFields(std::string_view extra, std::optional<ExtraField>& zip64) {
  ByteCursor fields(extra);
  std::size_t whole = 0;
  while (fields.left() >= 4) {
    const std::uint16_t id = fields.U16();
    const std::uint16_t length = fields.U16();
    const std::size_t at = fields.position();
    const std::string_view data = fields.Bytes(length);
    if (!fields.ok()) break;
    if (id == kZip64ExtraId && !zip64) zip64 = ExtraField{at, data};
    whole = fields.position();
  }
  if (extra.size() - whole >= 4) return std::nullopt;
  return whole;
}

// The 32-bit sizes of a local header or a central record: 0xFFFFFFFF where the ZIP64
// extra field holds the size.
struct ShortSizes {
  std::uint32_t compressed = 0;
  std::uint32_t size = 0;
};

// Reads the fields a local header and a central record share, from "version needed"
// to the uncompressed size: they stand in the same order in both.
ShortSizes ReadSharedFields(ByteCursor& cursor, EntryFields& fields) {
  fields.needed = cursor.U16();
  fields.flags = cursor.U16();
  fields.method = cursor.U16();
  fields.time = cursor.U16();
  fields.date = cursor.U16();
  fields.crc = cursor.U32();
  ShortSizes sizes;
  sizes.compressed = cursor.U32();
  sizes.size = cursor.U32();
  return sizes;
}

// Whether a local header describes the same entry as its central record: the same
// name, method and layout flags, and the same CRC and sizes (with a data descriptor the
// header may hold zero for all three). The time and date may differ: readers take the
// central record's.
bool Agrees(const EntryFields& central, std::string_view central_name, const EntryFields& local,
            std::string_view local_name) {
  if (central.needed < local.needed || central.method != local.method || central_name != local_name ||
      (central.flags & kLayoutFlags) != (local.flags & kLayoutFlags))
    return false;
  if (central.crc == local.crc && central.compressed == local.compressed && central.size == local.size) return true;
  return (local.flags & kDataDescriptorFlag) != 0 && local.crc == 0 && local.compressed == 0 && local.size == 0;
}

// Reads local headers in windows of the file, so that the headers of many small entries
// take few reads.
class HeaderReader {
 public:
  explicit HeaderReader(const ArchiveSource& source) : source_(source) {}

  // The `length` bytes at `offset`, which the caller has checked lie in the file.
  std::optional<std::string_view> At(std::uint64_t offset, std::size_t length) {
    if (offset < start_ || offset - start_ > window_.size() || length > window_.size() - (offset - start_)) {
      const std::uint64_t wanted = std::max<std::uint64_t>(kHeaderWindow, length);
      window_.resize(static_cast<std::size_t>(std::min(wanted, source_.size() - offset)));
      start_ = offset;
      if (!source_.Read(offset, window_.size(), window_.data())) {
        window_.clear();
        return std::nullopt;
      }
    }
    return std::string_view(window_).substr(static_cast<std::size_t>(offset - start_), length);
  }

 private:
  const ArchiveSource& source_;
  std::uint64_t start_ = 0;
  std::string window_;
};

// Checks the local header of `entry` (named `name`), which must end, with its data, by `end`, and
// notes where the data starts and whether the header gives another time.
MaybeFailure CheckLocalHeader(HeaderReader& headers, CentralEntry& entry, std::string_view name, std::uint64_t end,
                              const std::string& archive) {
  const Failure bad = Damaged(archive, "bad local header");
  if (end - entry.local_offset < kLocalHeaderSize) return Damaged(archive, "entry out of the file");
  const std::optional<std::string_view> fixed = headers.At(entry.local_offset, kLocalHeaderSize);
  if (!fixed) return ReadFailure(archive);
  ByteCursor header(*fixed);
  if (!header.Expect(kLocalSignature)) return bad;
  EntryFields local;
  const auto [compressed, size] = ReadSharedFields(header, local);
  const std::uint16_t name_size = header.U16();
  const std::uint16_t extra_size = header.U16();
  const std::size_t header_size = kLocalHeaderSize + name_size + extra_size;
  if (end - entry.local_offset < header_size) return Damaged(archive, "entry out of the file");
  const std::optional<std::string_view> whole = headers.At(entry.local_offset, header_size);
  if (!whole) return ReadFailure(archive);
  ByteCursor rest(whole->substr(kLocalHeaderSize));
  const std::string_view local_name = rest.Bytes(name_size);
  const std::string_view extra = rest.Bytes(extra_size);
  std::optional<ExtraField> zip64;
  if (!WalkExtraFields(extra, zip64)) return Damaged(archive, "extra field runs past its local header");
  if ((local.flags & kUtf8Flag) != 0 && !talvo::IsUtf8(local_name)) return Damaged(archive, "name marked UTF-8 is not");
  local.compressed = compressed;
  local.size = size;
  if (compressed == kZip64Marker || size == kZip64Marker) {
    if (!zip64) return Damaged(archive, "ZIP64 extra field missing");
    // A local header's ZIP64 field holds both sizes.
    ByteCursor values(zip64->data);
    if (size == kZip64Marker) local.size = values.U64();
    else values.Skip(8);
    if (compressed == kZip64Marker) local.compressed = values.U64();
    if (!values.ok()) return Damaged(archive, "bad ZIP64 extra field");
  }
  if (!Agrees(entry, name, local, local_name)) return Damaged(archive, "local header differs from its central record");
  if (end - entry.local_offset - header_size < entry.compressed) return Damaged(archive, "entry larger than its data");
  entry.data_offset = entry.local_offset + header_size;
  entry.local_time_differs = local.time != entry.time || local.date != entry.date;
  return std::nullopt;
}

// Reads one central record at the cursor into `entry`.
MaybeFailure ReadCentralRecord(ByteCursor& cursor, std::uint64_t shift, CentralEntry& entry,
                               const std::string& archive) {
  const Failure bad = Damaged(archive, "bad central directory");
  entry.record = cursor.position();
  if (!cursor.Expect(kCentralSignature)) return bad;
  entry.made_by = cursor.U16();
  const auto [compressed, size] = ReadSharedFields(cursor, entry);
  entry.name_size = cursor.U16();
  entry.extra_size = cursor.U16();
  entry.comment_size = cursor.U16();
  const std::uint16_t disk = cursor.U16();
  entry.internal_attributes = cursor.U16();
  entry.external_attributes = cursor.U32();
  const std::uint32_t offset = cursor.U32();
  const std::string_view name = cursor.Bytes(entry.name_size);
  const std::size_t extra_at = cursor.position();
  const std::string_view extra = cursor.Bytes(entry.extra_size);
  const std::string_view comment = cursor.Bytes(entry.comment_size);
  if (!cursor.ok()) return bad;
  entry.record_size = cursor.position() - entry.record;

  std::optional<ExtraField> zip64;
  const std::optional<std::size_t> fields_size = WalkExtraFields(extra, zip64);
  if (!fields_size) return Damaged(archive, "extra field runs past its central record");
  entry.fields_size = *fields_size;
  if ((entry.flags & kUtf8Flag) != 0 && (!talvo::IsUtf8(name) || !talvo::IsUtf8(comment)))
    return Damaged(archive, "name marked UTF-8 is not");
  entry.compressed = compressed;
  entry.size = size;
  std::uint64_t local_offset = offset;
  std::uint64_t disk_number = disk;
  if (size == kZip64Marker || compressed == kZip64Marker || offset == kZip64Marker || disk == kZip64Count) {
    if (!zip64) return Damaged(archive, "ZIP64 extra field missing");
    // Only the values the record leaves to it, in this order.
    ByteCursor values(zip64->data);
    if (size == kZip64Marker) entry.size = values.U64();
    if (compressed == kZip64Marker) entry.compressed = values.U64();
    if (offset == kZip64Marker) {
      entry.zip64_offset_at = extra_at + zip64->at + values.position();
      local_offset = values.U64();
    }
    if (disk == kZip64Count) disk_number = values.U32();
    if (!values.ok()) return Damaged(archive, "bad ZIP64 extra field");
  }
  if (disk_number != 0) return Damaged(archive, "multi-part archive");
  if (local_offset > UINT64_MAX - shift) return Damaged(archive, "entry out of the file");
  entry.local_offset = local_offset + shift;
  return std::nullopt;
}

// Reads the ZIP64 end record that the locator at `locator_at` points to into `end`,
// and gives where it really is; nothing when the bytes are no locator: its fields make
// no sense, or no record with the ZIP64 end record's signature stands where it points
// (the last name of the central directory may end in the locator's signature). Where
// the stated offset leaves out data in front, the record is looked for right before
// the locator.
Result<std::optional<std::uint64_t>> ReadZip64End(const ArchiveSource& source, std::string_view locator,
                                                  std::uint64_t locator_at, EndFields& end,
                                                  const std::string& archive) {
  ByteCursor fields(locator);
  fields.Skip(4);
  const std::uint32_t end_disk = fields.U32();
  const std::uint64_t stated = fields.U64();
  const std::uint32_t disks = fields.U32();
  if (end_disk >= disks || stated > locator_at) return std::nullopt;
  char bytes[kZip64EndSize];
  const auto record_at = [&](std::uint64_t at, bool exact) {
    if (at > locator_at || locator_at - at < kZip64EndSize || !source.Read(at, kZip64EndSize, bytes)) return false;
    ByteCursor record(std::string_view(bytes, kZip64EndSize));
    if (!record.Expect(kZip64EndSignature)) return false;
    const std::uint64_t remainder = record.U64();
    return exact ? remainder == kZip64EndRemainder
                 : remainder <= locator_at - at - 12 && remainder + 12 == locator_at - at;
  };
  std::uint64_t at = stated;
  if (!record_at(at, false)) {
    at = locator_at - std::min<std::uint64_t>(locator_at, kZip64EndSize);
    if (at <= stated || !record_at(at, true)) return std::nullopt;
  }
  if (disks != 1) return Damaged(archive, "multi-part archive");
  ByteCursor record(std::string_view(bytes, kZip64EndSize));
  record.Skip(4 + 8 + 2 + 2);  // signature, size, versions
  EndFields zip64;
  zip64.disk = record.U32();
  zip64.central_disk = record.U32();
  zip64.here = record.U64();
  zip64.count = record.U64();
  zip64.central_size = record.U64();
  zip64.central_offset = record.U64();
  // What the end record holds itself must agree.
  const auto agrees = [](std::uint64_t own, std::uint64_t marker, std::uint64_t wide) {
    return own == marker || own == wide;
  };
  if (!agrees(end.disk, kZip64Count, zip64.disk) || !agrees(end.central_disk, kZip64Count, zip64.central_disk) ||
      !agrees(end.here, kZip64Count, zip64.here) || !agrees(end.count, kZip64Count, zip64.count) ||
      !agrees(end.central_size, kZip64Marker, zip64.central_size) ||
      !agrees(end.central_offset, kZip64Marker, zip64.central_offset))
    return Damaged(archive, "end records disagree");
  end = zip64;
  return std::optional<std::uint64_t>(at);
}

// Every entry, with its data, lies before the next one in the file, behind a local
// header that agrees with its central record.
MaybeFailure CheckEntries(const ArchiveSource& source, ZipLayout& layout, const std::string& archive) {
  std::vector<std::size_t> order(layout.entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return layout.entries[a].local_offset < layout.entries[b].local_offset;
  });
  HeaderReader headers(source);
  for (std::size_t n = 0; n < order.size(); ++n) {
    CentralEntry& entry = layout.entries[order[n]];
    const std::uint64_t next = n + 1 < order.size() ? layout.entries[order[n + 1]].local_offset : layout.central_start;
    if (next <= entry.local_offset)
      return Damaged(archive, next == entry.local_offset ? "entries overlap" : "entry out of the file");
    if (MaybeFailure failure = CheckLocalHeader(headers, entry, entry.name(layout.central), next, archive))
      return failure;
  }
  return std::nullopt;
}

// The central directory that the end record at `at` in `tail` announces, or why not.
// The comment it announces fits in the tail; what follows that is junk.
Result<ZipLayout> LayoutAt(const ArchiveSource& source, std::string_view tail, std::uint64_t tail_start, std::size_t at,
                           const std::string& archive) {
  ByteCursor record(tail.substr(at, kEndRecordSize));
  record.Skip(4);
  EndFields end;
  end.disk = record.U16();
  end.central_disk = record.U16();
  end.here = record.U16();
  end.count = record.U16();
  end.central_size = record.U32();
  end.central_offset = record.U32();
  const std::uint16_t comment_length = record.U16();
  const std::uint64_t end_at = tail_start + at;
  std::uint64_t central_end = end_at;
  std::optional<std::uint64_t> zip64_shift;
  if (at >= kZip64LocatorSize && tail.substr(at - kZip64LocatorSize, 4) == kZip64LocatorSignature) {
    const std::uint64_t stated = Get32(tail, at - kZip64LocatorSize + 8) |
                                 static_cast<std::uint64_t>(Get32(tail, at - kZip64LocatorSize + 12)) << 32;
    auto zip64_at = ReadZip64End(source, tail.substr(at - kZip64LocatorSize, kZip64LocatorSize),
                                 end_at - kZip64LocatorSize, end, archive);
    if (!zip64_at) return zip64_at.error();
    if (const std::optional<std::uint64_t>& found = *zip64_at) {
      central_end = *found;
      zip64_shift = central_end - stated;
    }
  }
  if (end.disk != 0 || end.central_disk != 0 || end.here != end.count) return Damaged(archive, "multi-part archive");
  if (end.central_size > central_end) return Damaged(archive, "central directory out of the file");
  ZipLayout layout;
  layout.central_start = central_end - end.central_size;
  if (end.central_offset > layout.central_start) return Damaged(archive, "central directory out of the file");
  // Positive when data in front was added without adjusting the offsets.
  layout.shift = layout.central_start - end.central_offset;
  if (zip64_shift && *zip64_shift != layout.shift) return Damaged(archive, "bad ZIP64 end record");
  if (end.count > end.central_size / kCentralRecordSize) return Damaged(archive, "bad central directory");
  try {
    layout.central.resize(static_cast<std::size_t>(end.central_size));
    layout.entries.resize(static_cast<std::size_t>(end.count));
  } catch (const std::bad_alloc&) {
    return Failure{kOutOfMemory, "Insufficient memory reading " + archive};
  }
  if (!source.Read(layout.central_start, layout.central.size(), layout.central.data())) return ReadFailure(archive);

  ByteCursor central(layout.central);
  for (std::size_t n = 0; n < layout.entries.size(); ++n)
    if (MaybeFailure failure = ReadCentralRecord(central, layout.shift, layout.entries[n], archive)) return *failure;
  if (central.left() != 0) return Damaged(archive, "bad central directory");

  if (MaybeFailure failure = CheckEntries(source, layout, archive)) return *failure;
  layout.comment.assign(tail.substr(at + kEndRecordSize, comment_length));
  layout.comment_length_at = end_at + kCommentLengthOffset;
  layout.trailing = tail.size() - (at + kEndRecordSize + comment_length);
  layout.zip64 = zip64_shift.has_value();
  return layout;
}

// What the end records of one kind in the tail led to.
struct Weighed {
  std::optional<ZipLayout> found;  // the sound one that stands last in the file
  int sound = 0;                   // how many were sound
  std::optional<Failure> first_failure;
};

// Weighs each "PK\5\6" of `tail` whose comment ends the file, or with `junk_after`
// each whose comment ends before the file does. Only running out of memory fails.
Result<Weighed> WeighEndRecords(const ArchiveSource& source, std::string_view tail, std::uint64_t tail_start,
                                bool junk_after, const std::string& archive) {
  Weighed weighed;
  for (std::size_t at = tail.size() >= kEndRecordSize ? tail.size() - kEndRecordSize + 1 : 0; at-- > 0;) {
    if (tail.substr(at, 4) != kEndSignature) continue;
    const std::size_t comment_end = at + kEndRecordSize + Get16(tail, at + kCommentLengthOffset);
    if (junk_after ? comment_end >= tail.size() : comment_end != tail.size()) continue;
    auto layout = LayoutAt(source, tail, tail_start, at, archive);
    if (layout) {
      ++weighed.sound;
      if (!weighed.found) weighed.found = std::move(*layout);
      continue;
    }
    Failure failure = std::move(layout).error();
    if (failure.level == kOutOfMemory) return failure;
    if (!weighed.first_failure) weighed.first_failure = std::move(failure);
  }
  return weighed;
}

}  // namespace

std::uint16_t Get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
}

std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}

void Put16(std::string& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& bytes, std::uint32_t value) {
  Put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void Put64(std::string& bytes, std::uint64_t value) {
  Put32(bytes, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  Put32(bytes, static_cast<std::uint32_t>(value >> 32));
}

void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void Set64(std::string& bytes, std::size_t at, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

bool HoldsEndSignature(std::string_view comment) { return comment.find(kEndSignature) != std::string_view::npos; }

Result<ZipLayout> ReadLayout(const ArchiveSource& source, const std::string& archive) {
  const std::uint64_t size = source.size();
  const std::uint64_t tail_size = std::min<std::uint64_t>(size, kZip64LocatorSize + kEndRecordSize + kMaxCommentLength);
  const std::uint64_t tail_start = size - tail_size;
  std::string tail(static_cast<std::size_t>(tail_size), '\0');
  if (!source.Read(tail_start, tail.size(), tail.data())) return ReadFailure(archive);
  // Every "PK\5\6" whose comment ends the file is weighed. The archive is read only when
  // exactly one of them leads to a sound central directory and its comment holds no
  // such signature: otherwise readers that take the last signature they find would
  // read something else. Only when none does are those followed by junk weighed, by
  // the same rule, and then the junk must hold no signature either.
  std::optional<Failure> first_failure;
  for (const bool junk_after : {false, true}) {
    auto weighed = WeighEndRecords(source, tail, tail_start, junk_after, archive);
    if (!weighed) return weighed.error();
    Weighed& end_records = *weighed;
    if (!first_failure) first_failure = std::move(end_records.first_failure);
    if (!end_records.found) continue;
    const ZipLayout& found = *end_records.found;
    if (end_records.sound > 1 || HoldsEndSignature(found.comment)) return Ambiguous(archive, "its comment holds");
    if (HoldsEndSignature(std::string_view(tail).substr(tail.size() - static_cast<std::size_t>(found.trailing))))
      return Ambiguous(archive, "the bytes after its end hold");
    return std::move(*end_records.found);
  }
  if (first_failure) return *first_failure;
  return Damaged(archive, "no end of central directory");
}

}  // namespace pkzip
