#include "zip_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "end_record.h"
#include "new_archive.h"

namespace pkzip {
namespace {

constexpr std::string_view kCentralSignature{"PK\x01\x02", 4};
constexpr std::string_view kEndSignature{"PK\x05\x06", 4};
constexpr std::string_view kZip64LocatorSignature{"PK\x06\x07", 4};
constexpr std::size_t kZip64LocatorSize = 20;

Failure Damaged(const std::string& archive, const std::string& why) {
  return {kDamagedZip, archive + " is not a zip file or is damaged (" + why + ")"};
}

Failure Zip64(const std::string& archive) {
  return {kDamagedZip, archive + " is a ZIP64 archive, which this archiver does not update"};
}

// The central directory that the end record at `end` (in the file) announces, or why not.
std::variant<ZipLayout, Failure> LayoutAt(int fd, std::string_view record, std::uint64_t end, std::string_view tail,
                                          std::uint64_t tail_start, const std::string& archive, bool& zip64) {
  const std::uint16_t disk = Get16(record, 4);
  const std::uint16_t central_disk = Get16(record, 6);
  const std::uint16_t here = Get16(record, 8);
  const std::uint16_t count = Get16(record, 10);
  const std::uint32_t central_size = Get32(record, 12);
  const std::uint32_t central_offset = Get32(record, 16);
  zip64 = count == 0xFFFF || central_size == 0xFFFFFFFF || central_offset == 0xFFFFFFFF ||
          (end >= tail_start + kZip64LocatorSize &&
           tail.substr(static_cast<std::size_t>(end - tail_start - kZip64LocatorSize), 4) == kZip64LocatorSignature);
  if (zip64) return Zip64(archive);
  if (disk != 0 || central_disk != 0 || here != count) return Damaged(archive, "multi-part archive");
  if (central_size > end) return Damaged(archive, "central directory out of the file");
  ZipLayout layout;
  layout.central_start = end - central_size;
  if (central_offset > layout.central_start) return Damaged(archive, "central directory out of the file");
  // Positive when data in front was added without adjusting the offsets.
  const std::uint64_t shift = layout.central_start - central_offset;
  layout.central.resize(central_size);
  if (!ReadAt(fd, layout.central_start, central_size, layout.central.data()))
    return Failure{kDamagedZip, "Can't read " + archive + " (" + std::strerror(errno) + ")"};
  const std::string& central = layout.central;
  layout.entries.reserve(count);
  std::size_t at = 0;
  for (std::uint16_t n = 0; n < count; ++n) {
    if (central.size() - at < kCentralRecordSize || std::string_view(central).substr(at, 4) != kCentralSignature)
      return Damaged(archive, "bad central directory");
    const std::size_t record_size =
        kCentralRecordSize + Get16(central, at + 28) + Get16(central, at + 30) + Get16(central, at + 32);
    if (central.size() - at < record_size) return Damaged(archive, "bad central directory");
    if (Get32(central, at + 20) == 0xFFFFFFFF || Get32(central, at + 24) == 0xFFFFFFFF ||
        Get32(central, at + kLocalOffsetField) == 0xFFFFFFFF || Get16(central, at + 34) == 0xFFFF) {
      zip64 = true;
      return Zip64(archive);
    }
    if (Get16(central, at + 34) != 0) return Damaged(archive, "multi-part archive");
    const std::uint64_t local = Get32(central, at + kLocalOffsetField) + shift;
    if (local + kLocalHeaderSize > layout.central_start) return Damaged(archive, "entry out of the file");
    layout.entries.push_back({local, at, record_size});
    at += record_size;
  }
  if (at != central.size()) return Damaged(archive, "bad central directory");
  layout.comment.assign(tail.substr(static_cast<std::size_t>(end - tail_start) + kEndRecordSize));
  layout.end_record.assign(record);
  layout.shift = shift;
  return layout;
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

void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::optional<std::string> AdjustedCentral(const ZipLayout& layout) {
  std::string central = layout.central;
  for (const CentralEntry& entry : layout.entries) {
    if (entry.local_offset > 0xFFFFFFFF) return std::nullopt;
    Set32(central, entry.record + kLocalOffsetField, static_cast<std::uint32_t>(entry.local_offset));
  }
  return central;
}

std::variant<ZipLayout, Failure> ReadLayout(int fd, std::uint64_t size, const std::string& archive, bool* zip64) {
  const std::uint64_t tail_size = std::min<std::uint64_t>(size, kEndRecordSize + kMaxCommentLength);
  const std::uint64_t tail_start = size - tail_size;
  std::string tail(static_cast<std::size_t>(tail_size), '\0');
  if (!ReadAt(fd, tail_start, tail.size(), tail.data()))
    return Failure{kDamagedZip, "Can't read " + archive + " (" + std::strerror(errno) + ")"};
  // Every "PK\5\6" whose comment ends the file is weighed: a record whose offsets
  // match exactly beats one that needs a shift, then the one with more entries wins,
  // so that a false record inside a comment cannot mislead the reading.
  std::optional<ZipLayout> best;
  std::optional<Failure> first_failure;
  for (std::size_t at = tail.size() >= kEndRecordSize ? tail.size() - kEndRecordSize + 1 : 0; at-- > 0;) {
    if (std::string_view(tail).substr(at, 4) != kEndSignature) continue;
    const std::string_view record = std::string_view(tail).substr(at, kEndRecordSize);
    if (at + kEndRecordSize + Get16(record, kCommentLengthOffset) != tail.size()) continue;
    bool is_zip64 = false;
    auto layout = LayoutAt(fd, record, tail_start + at, tail, tail_start, archive, is_zip64);
    if (auto* found = std::get_if<ZipLayout>(&layout)) {
      const auto rank = [](const ZipLayout& l) { return std::make_pair(l.shift == 0, l.entries.size()); };
      if (!best || rank(*found) > rank(*best)) best = std::move(*found);
    } else if (!first_failure) {
      first_failure = std::get<Failure>(layout);
      if (zip64 != nullptr) *zip64 = is_zip64;
    }
  }
  if (best) return std::move(*best);
  if (first_failure) return *first_failure;
  return Damaged(archive, "no end of central directory");
}

}  // namespace pkzip
