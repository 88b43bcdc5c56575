#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// General purpose flags.
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint16_t kStrongEncryptionFlag = 0x0040;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kMaskedHeaderFlag = 0x2000;
// The flags that change how an entry is found, bounded or named: a local header and
// its central record that disagree on one of them describe two different entries.
constexpr std::uint16_t kLayoutFlags =
    kEncryptedFlag | kDataDescriptorFlag | kStrongEncryptionFlag | kUtf8Flag | kMaskedHeaderFlag;

// Compression methods this archiver writes and reads.
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// The fields a local header and a central record share, in the order both hold them
// (the ZIP64 sizes in place of their markers); the entries this archiver writes have
// them too (zip_records.h).
struct EntryFields {
  std::uint16_t needed = 0;  // the version needed to extract
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;  // MS-DOS time and date
  std::uint16_t date = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed = 0;
  std::uint64_t size = 0;
};

// One entry of an archive, every field read once from its central record and checked
// against its local header, which also gives where its data starts.
struct CentralEntry : EntryFields {
  std::uint16_t made_by = 0;
  std::uint16_t internal_attributes = 0;
  std::uint32_t external_attributes = 0;
  std::uint64_t local_offset = 0;  // where its local header really is in the file
  std::uint64_t data_offset = 0;   // where its data starts, after the local header

  // Where its record starts in ZipLayout::central, and the sizes of its parts.
  std::size_t record = 0;
  std::size_t record_size = 0;
  std::size_t name_size = 0;
  std::size_t extra_size = 0;
  // The part of the extra bytes that is whole extra fields; what follows (fewer bytes
  // than a field's header) is padding, kept as it is.
  std::size_t fields_size = 0;
  std::size_t comment_size = 0;
  // Where in `central` the record's ZIP64 extra field holds the local header's offset,
  // when it does.
  std::optional<std::size_t> zip64_offset_at;
  // The local header gives another MS-DOS time or date; the central record's holds.
  bool local_time_differs = false;

  bool encrypted() const { return (flags & kEncryptedFlag) != 0; }
  std::string_view name(const std::string& central) const {
    return std::string_view(central).substr(record + kCentralRecordSize, name_size);
  }
  std::string_view extra(const std::string& central) const {
    return std::string_view(central).substr(record + kCentralRecordSize + name_size, extra_size);
  }
  std::string_view comment(const std::string& central) const {
    return std::string_view(central).substr(record + kCentralRecordSize + name_size + extra_size, comment_size);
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
  // Bytes after the end record and the comment it announces: junk that belongs to no
  // record, which an update drops.
  std::uint64_t trailing = 0;
  bool zip64 = false;  // the end record is backed by the ZIP64 ones
};

// Reads the end records (the ZIP64 ones too) and the central directory of `source`,
// checking every field it uses and every entry's local header against its record.
// Offsets that leave out data in front of the archive (a stub prepended without
// adjusting them) are taken as they are meant, and so are bytes after the end record,
// a local header's other time or date, and extra fields followed by up to three bytes
// of padding. Refused with errorlevel 3: multi-part archives, anything inconsistent (a local
// header that disagrees with its record on the name, the method, the sizes or the
// layout flags among it), and an archive whose comment holds the end record's signature
// (other archivers take what follows it for the archive's end).
Result<ZipLayout> ReadLayout(const ArchiveSource& source, const std::string& archive);

// Whether `comment` holds the end record's signature "PK\5\6".
bool HoldsEndSignature(std::string_view comment);

}  // namespace pkzip
