#include "pkzip/end_record.h"

namespace pkzip {

bool IsEndRecord(std::string_view record, std::size_t comment_length) {
  constexpr std::string_view kSignature{"PK\x05\x06", 4};
  if (record.size() != kEndRecordSize || !record.starts_with(kSignature)) return false;
  const auto low = static_cast<unsigned char>(record[kCommentLengthOffset]);
  const auto high = static_cast<unsigned char>(record[kCommentLengthOffset + 1]);
  return (std::size_t{high} << 8 | low) == comment_length;
}

}  // namespace pkzip
