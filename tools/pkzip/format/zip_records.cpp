/*
 * Serializes the zip structures around the entries' data: local headers, central records and the
 * end records. New entries go through LocalHeader and AppendCentralRecord, which share one field
 * writer so that both copies agree; records of existing entries are copied by AppendRecordAt with
 * only their offset changed. EndRecords closes the archive once the central directory's size and
 * place are known. Values too large for their field become a marker there and move to ZIP64
 * structures.
 */
#include "pkzip/zip_records.h"

#include <algorithm>

namespace pkzip {
namespace {

constexpr std::uint32_t kDosArchiveAttribute = 0x20;
constexpr std::uint16_t kVersionMadeBy = 63;  // 6.3, MS-DOS
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kVersionNeededZip64 = 45;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::size_t kVersionNeededField = 6;  // in the central record
constexpr std::size_t kExtraLengthField = 30;   // in the central record
constexpr std::size_t kMaxExtraLength = 0xFFFF;

std::uint32_t Field32(std::uint64_t value, bool wide) {
  return wide ? kZip64Marker : static_cast<std::uint32_t>(value);
}

bool WideOffset(const EntryHeader& entry) { return entry.offset >= kZip64Limit; }

// The fields the local header and the central record share, in the order both hold
// them: from the version needed to the name's length.
void PutSharedFields(const EntryHeader& entry, bool zip64, std::string& out) {
  Put16(out, zip64 ? kVersionNeededZip64 : kVersionNeeded);
  Put16(out, entry.flags);
  Put16(out, entry.method);
  Put16(out, entry.time);
  Put16(out, entry.date);
  Put32(out, entry.crc);
  Put32(out, Field32(entry.compressed, entry.zip64_sizes));
  Put32(out, Field32(entry.size, entry.zip64_sizes));
  Put16(out, static_cast<std::uint16_t>(entry.name.size()));
}

void PutZip64Header(std::size_t values, std::string& out) {
  Put16(out, kZip64ExtraId);
  // The length leaves out the field's own four header bytes: two values give 16.
  Put16(out, static_cast<std::uint16_t>(8 * values));
}

}  // namespace

std::string LocalHeader(const EntryHeader& entry) {
  std::string header("PK\x03\x04", 4);
  // Only the sizes count here, as a local header holds no offset. A small entry placed beyond the
  // 32-bit limit asks for version 2.0 here and 4.5 in its central record.
  PutSharedFields(entry, entry.zip64_sizes, header);
  std::string extra;
  if (entry.zip64_sizes) {
    PutZip64Header(2, extra);
    // ZIP64 order is uncompressed size first, the reverse of the header's 32-bit fields.
    Put64(extra, entry.size);
    Put64(extra, entry.compressed);
  }
  Put16(header, static_cast<std::uint16_t>(extra.size()));
  return header + entry.name + extra;
}

void AppendCentralRecord(const EntryHeader& entry, std::string& central) {
  const bool zip64 = entry.zip64_sizes || WideOffset(entry);
  std::string extra;
  if (zip64) {
    // One to three values: readers find them by the markers in the record, so just the marked ones
    // may be present, in the order size, compressed, offset.
    PutZip64Header((entry.zip64_sizes ? 2u : 0u) + (WideOffset(entry) ? 1u : 0u), extra);
    if (entry.zip64_sizes) {
      Put64(extra, entry.size);
      Put64(extra, entry.compressed);
    }
    if (WideOffset(entry)) Put64(extra, entry.offset);
  }
  central.append("PK\x01\x02", 4);
  Put16(central, kVersionMadeBy);
  PutSharedFields(entry, zip64, central);
  Put16(central, static_cast<std::uint16_t>(extra.size()));
  Put16(central, 0);  // comment
  Put16(central, 0);  // disk
  Put16(central, 0);  // internal attributes
  Put32(central, kDosArchiveAttribute);
  Put32(central, Field32(entry.offset, WideOffset(entry)));
  central += entry.name;
  central += extra;
}

bool AppendRecordAt(const std::string& central, const CentralEntry& entry, std::uint64_t offset, std::string& out) {
  // `out` may already hold other records, so every position below is counted from here. When the
  // function returns false, the copied record stays in `out`.
  const std::size_t at = out.size();
  out.append(central, entry.record, entry.record_size);
  if (entry.zip64_offset_at) {
    // The stored position counts from the start of `central`; with the record at 100 and the value
    // at 170, it lies 70 bytes into the copy. The field is overwritten even for a small offset,
    // which keeps the record's size.
    Set64(out, at + (*entry.zip64_offset_at - entry.record), offset);
    return true;
  }
  if (offset < kZip64Limit) {
    Set32(out, at + kLocalOffsetField, static_cast<std::uint32_t>(offset));
    return true;
  }
  // The offset moves to the ZIP64 extra field, after the sizes it may hold already (or
  // in a new one after the last whole field, in front of any padding), and the record
  // asks for version 4.5.
  const std::size_t extra_at = at + kCentralRecordSize + entry.name_size;
  std::size_t insert_at = extra_at + entry.fields_size;
  std::string added;
  bool in_zip64_field = false;
  for (std::size_t field = extra_at; field + 4 <= extra_at + entry.fields_size;) {
    const std::uint16_t length = Get16(out, field + 2);
    if (Get16(out, field) == kZip64ExtraId) {
      std::size_t sizes = 0;
      // The offset must follow the sizes the field holds, and the markers in the record tell which
      // those are: uncompressed at 24, compressed at 20.
      if (Get32(out, at + 24) == kZip64Marker) sizes += 8;
      if (Get32(out, at + 20) == kZip64Marker) sizes += 8;
      if (length < sizes || length + 8u > kMaxExtraLength) return false;
      insert_at = field + 4 + sizes;
      in_zip64_field = true;
      // Writes id and length in one go, the id in the low half: a length of 16 becomes 24, stored
      // as 0x00180001.
      Set32(out, field, kZip64ExtraId | static_cast<std::uint32_t>(length + 8) << 16);
      break;
    }
    field += 4 + length;
  }
  if (!in_zip64_field) PutZip64Header(1, added);
  Put64(added, offset);
  // Eight bytes are added to an existing field, twelve with a new field's header. With twelve,
  // 65523 bytes of extra data still fit and 65524 do not.
  if (entry.extra_size + added.size() > kMaxExtraLength) return false;
  // Name and fixed fields lie in front of the insertion, so their positions stay valid; padding
  // and the entry's comment move back.
  out.insert(insert_at, added);
  Set32(out, at + kLocalOffsetField, kZip64Marker);
  const std::uint16_t extra_length = static_cast<std::uint16_t>(entry.extra_size + added.size());
  out[at + kExtraLengthField] = static_cast<char>(extra_length & 0xFF);
  out[at + kExtraLengthField + 1] = static_cast<char>(extra_length >> 8);
  // The version is only raised; a record that asks for more keeps its own.
  if (Get16(out, at + kVersionNeededField) < kVersionNeededZip64) {
    out[at + kVersionNeededField] = static_cast<char>(kVersionNeededZip64);
    out[at + kVersionNeededField + 1] = 0;
  }
  return true;
}

std::string EndRecords(std::uint64_t entries, std::uint64_t central_size, std::uint64_t central_offset,
                       std::string_view comment) {
  // The largest value itself is the marker, so 65534 entries fit the plain count and 65535 need
  // ZIP64.
  const bool many = entries >= kZip64Entries;
  const bool wide_size = central_size >= kZip64Limit;
  const bool wide_offset = central_offset >= kZip64Limit;
  std::string records;
  if (many || wide_size || wide_offset) {
    // The ZIP64 end record starts right behind the central directory, so these records must be
    // written there with nothing in between.
    const std::uint64_t zip64_end = central_offset + central_size;
    records.append("PK\x06\x06", 4);
    // Counts what follows this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    Put64(records, 44);  // the rest of the record
    Put16(records, kVersionMadeBy);
    Put16(records, kVersionNeededZip64);
    Put32(records, 0);  // this disk
    Put32(records, 0);  // the central directory's disk
    Put64(records, entries);
    Put64(records, entries);
    Put64(records, central_size);
    Put64(records, central_offset);
    records.append("PK\x06\x07", 4);
    Put32(records, 0);  // the ZIP64 end record's disk
    Put64(records, zip64_end);
    Put32(records, 1);  // disks
  }
  const auto count = static_cast<std::uint16_t>(many ? kZip64Count : entries);
  records.append("PK\x05\x06", 4);
  Put16(records, 0);
  Put16(records, 0);
  Put16(records, count);
  Put16(records, count);
  // Each field is marked on its own; one that fits keeps its real value even when ZIP64 records
  // are present.
  Put32(records, wide_size ? kZip64Marker : static_cast<std::uint32_t>(central_size));
  Put32(records, wide_offset ? kZip64Marker : static_cast<std::uint32_t>(central_offset));
  // The length has 16 bits, so the comment must not exceed 65535 bytes.
  Put16(records, static_cast<std::uint16_t>(comment.size()));
  records += comment;
  return records;
}

}  // namespace pkzip
