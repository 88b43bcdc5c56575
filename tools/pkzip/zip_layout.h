#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "failure.h"

namespace pkzip {

// Little-endian fields of zip records.
std::uint16_t Get16(std::string_view bytes, std::size_t at);
std::uint32_t Get32(std::string_view bytes, std::size_t at);
void Put16(std::string& bytes, std::uint16_t value);
void Put32(std::string& bytes, std::uint32_t value);
void Set32(std::string& bytes, std::size_t at, std::uint32_t value);

constexpr std::size_t kCentralRecordSize = 46;  // central directory record without name, extra, comment
constexpr std::size_t kLocalOffsetField = 42;   // in the central directory record
constexpr std::size_t kLocalHeaderSize = 30;

struct CentralEntry {
  std::uint64_t local_offset = 0;  // where its local header really is in the file
  std::size_t record = 0;          // where its record starts in `central`
  std::size_t record_size = 0;
  std::string_view name(const std::string& central) const {
    return std::string_view(central).substr(record + kCentralRecordSize, Get16(central, record + 28));
  }
};

// What an existing archive holds, from one read of its central directory. Everything in
// front of the central directory (data before the first entry, such as a
// self-extracting stub, and the entries) is copied as it is.
struct ZipLayout {
  std::uint64_t central_start = 0;    // where the central directory really is
  std::string central;                // its bytes
  std::vector<CentralEntry> entries;  // in central directory order
  std::string comment;                // the archive comment, bytes as stored
  std::string end_record;             // the end record as stored, without the comment
  std::uint64_t shift = 0;            // bytes in front that the stored offsets leave out
};

// The central directory with every record's offset as the entry really stands, for an
// archive whose data before the central directory is copied unchanged. Empty when an
// offset would not fit.
std::optional<std::string> AdjustedCentral(const ZipLayout& layout);

// Reads the end record and the central directory of the archive open on `fd`, `size`
// bytes long. Offsets that leave out data in front of the archive (a stub prepended
// without adjusting them) are taken as they are meant; ZIP64 and multi-part archives
// are refused (errorlevel 3), as is anything inconsistent; `zip64`, when given, tells
// whether the refusal was for ZIP64.
std::variant<ZipLayout, Failure> ReadLayout(int fd, std::uint64_t size, const std::string& archive,
                                            bool* zip64 = nullptr);

}  // namespace pkzip
