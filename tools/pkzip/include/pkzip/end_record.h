#pragma once

#include <cstddef>
#include <string_view>

namespace pkzip {

constexpr std::size_t kEndRecordSize = 22;        // end-of-central-directory record, comment excluded
constexpr std::size_t kCommentLengthOffset = 20;  // 16-bit little-endian, the comment follows
constexpr std::size_t kMaxCommentLength = 65535;

// Whether `record` (kEndRecordSize bytes) is an end-of-central-directory record that
// announces a comment of `comment_length` bytes.
bool IsEndRecord(std::string_view record, std::size_t comment_length);

}  // namespace pkzip
