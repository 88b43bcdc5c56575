#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pkzip/zip_layout.h"

namespace pkzip {

// A value of this size or more does not fit a 32-bit field (whose largest value marks
// a ZIP64 one); so many entries or more do not fit the 16-bit count.
constexpr std::uint64_t kZip64Limit = kZip64Marker;
constexpr std::uint64_t kZip64Entries = kZip64Count;

// An entry this archiver writes: its local header and central record. The version
// needed is the writer's own (2.0, or 4.5 with ZIP64 fields); `needed` is not used.
struct EntryHeader : EntryFields {
  std::string name;
  std::uint64_t offset = 0;
  // Both sizes go to ZIP64 extra fields, in the local header and the central record;
  // set before the local header is written, for data of kZip64Limit bytes or more.
  bool zip64_sizes = false;
};

std::string LocalHeader(const EntryHeader& entry);
void AppendCentralRecord(const EntryHeader& entry, std::string& central);

// Appends the central record of an existing entry with `offset` as its local header's
// offset: in the record's ZIP64 extra field when it keeps it there, else in the record's
// own field, which needs a ZIP64 extra field for an offset of kZip64Limit or more (false
// when the record's extra fields have no room for it).
bool AppendRecordAt(const std::string& central, const CentralEntry& entry, std::uint64_t offset, std::string& out);

// The end of an archive whose central directory of `entries` records, `central_size`
// bytes, starts at `central_offset`: a ZIP64 end record and its locator when one of
// those crosses its field's limit, then the end record and the comment.
std::string EndRecords(std::uint64_t entries, std::uint64_t central_size, std::uint64_t central_offset,
                       std::string_view comment);

}  // namespace pkzip
