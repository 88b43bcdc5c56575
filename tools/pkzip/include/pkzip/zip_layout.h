#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pkzip/archive_source.h"
#include "pkzip/failure.h"

namespace pkzip {

// Little-endian fields of zip records.
std::uint16_t Get16(std::string_view bytes, std::size_t at);
std::uint32_t Get32(std::string_view bytes, std::size_t at);
void Put16(std::string& bytes, std::uint16_t value);
void Put32(std::string& bytes, std::uint32_t value);
void Put64(std::string& bytes, std::uint64_t value);
void Set32(std::string& bytes, std::size_t at, std::uint32_t value);
void Set64(std::string& bytes, std::size_t at, std::uint64_t value);

constexpr std::size_t kCentralRecordSize = 46;  // central directory record without name, extra, comment
constexpr std::size_t kLocalOffsetField = 42;   // in the central directory record
constexpr std::size_t kLocalHeaderSize = 30;
// A 32-bit size or offset of this value, or a 16-bit count of kZip64Count, stands for a
// value held in the ZIP64 records.
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Count = 0xFFFF;

struct CentralEntry {
  std::uint64_t local_offset = 0;  // where its local header really is in the file
  std::uint64_t compressed = 0;    // the sizes, from the ZIP64 extra field where the record says so
  std::uint64_t size = 0;
  std::size_t record = 0;  // where its record starts in `central`
  std::size_t record_size = 0;
  std::size_t name_size = 0;
  std::size_t extra_size = 0;
  // Where in `central` the record's ZIP64 extra field holds the local header's offset,
  // when it does.
  std::optional<std::size_t> zip64_offset_at;
  std::string_view name(const std::string& central) const {
    return std::string_view(central).substr(record + kCentralRecordSize, name_size);
  }
};

// What an existing archive holds, from one read of its central directory. Everything in
// front of the central directory (data before the first entry, such as a
// self-extracting stub, and the entries) is copied as it is.
struct ZipLayout {
  std::uint64_t central_start = 0;      // where the central directory really is
  std::string central;                  // its bytes
  std::vector<CentralEntry> entries;    // in central directory order
  std::string comment;                  // the archive comment, bytes as stored
  std::uint64_t comment_length_at = 0;  // where the end record's comment length stands in the file
  std::uint64_t shift = 0;              // bytes in front that the stored offsets leave out
};

// Reads the end records (the ZIP64 ones too) and the central directory of `source`,
// checking every field it uses and every entry's local header against its record.
// Offsets that leave out data in front of the archive (a stub prepended without
// adjusting them) are taken as they are meant. Refused with errorlevel 3: multi-part
// archives, anything inconsistent, and an archive whose comment holds the end record's
// signature (other archivers take what follows it for the archive's end).
std::variant<ZipLayout, Failure> ReadLayout(const ArchiveSource& source, const std::string& archive);

// Whether `comment` holds the end record's signature "PK\5\6".
bool HoldsEndSignature(std::string_view comment);

}  // namespace pkzip
