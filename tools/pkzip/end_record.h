#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pkzip {

constexpr std::size_t kEndRecordSize = 22;          // without the comment
constexpr std::size_t kCommentLengthOffset = 20;    // 16-bit little-endian
constexpr std::size_t kMaxCommentLength = 65535;

// Finds the end-of-central-directory record in the last bytes of an archive (`tail`
// holds the file's final bytes, starting at file offset `tail_start`). Searching backwards, the record taken is the first
// whose comment length reaches exactly to the end of the file and whose central
// directory lies before it, so a "PK\5\6" inside a comment is not mistaken for it.
// Returns the record's offset within `tail`.
std::optional<std::size_t> FindEndRecord(std::string_view tail, std::uint64_t tail_start);

}  // namespace pkzip
