#pragma once

#include <cstddef>
#include <string>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"

namespace pkzip {

// The uncompressed bytes of one entry of a layout read from `source`: stored or
// deflated, at most `limit` of them, checked against the entry's size and CRC-32.
struct MemberData {
  enum class Outcome {
    Read,
    Encrypted,      // `method` tells nothing more
    UnknownMethod,  // neither stored (0) nor deflated (8): `method`
    TooLarge,       // more than `limit` bytes
    Damaged,        // the data cannot be read or inflated, or its size or CRC-32 differs
  } outcome = Outcome::Damaged;
  int method = 0;
  std::string bytes;  // when Read
};
MemberData ReadMember(const ArchiveSource& source, const CentralEntry& entry, std::size_t limit);

}  // namespace pkzip
