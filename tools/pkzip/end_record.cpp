#include "end_record.h"

namespace pkzip {
namespace {

constexpr std::string_view kSignature{"PK\x05\x06", 4};

std::uint32_t Little(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

bool PlausibleRecord(std::string_view tail, std::uint64_t tail_start, std::size_t at) {
  const std::size_t comment_length = Little(tail, at + kCommentLengthOffset, 2);
  if (at + kEndRecordSize + comment_length != tail.size()) return false;
  const std::uint32_t directory_size = Little(tail, at + 12, 4);
  const std::uint32_t directory_offset = Little(tail, at + 16, 4);
  if (directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF) return true;  // Zip64
  return std::uint64_t{directory_offset} + directory_size <= tail_start + at;
}

}  // namespace

std::optional<std::size_t> FindEndRecord(std::string_view tail, std::uint64_t tail_start) {
  if (tail.size() < kEndRecordSize) return std::nullopt;
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (tail.substr(at, kSignature.size()) == kSignature && PlausibleRecord(tail, tail_start, at)) return at;
  }
  return std::nullopt;
}

}  // namespace pkzip
