#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pkzip {
class ArchiveSource;
struct ZipLayout;
}  // namespace pkzip

namespace talvo {

// The entries of a zip archive, as PKZIP.EXE's reader (pkzip_format) finds them.
struct ZipMember {
  std::string name;  // as stored, "/" between directories
  std::size_t index = 0;
  bool directory = false;  // a name ending in "/"
};
std::vector<ZipMember> ZipMembers(const pkzip::ZipLayout& layout);

// The uncompressed bytes of one entry, stored or deflated, at most `limit` of them.
struct MemberData {
  enum class Outcome {
    Read,
    Encrypted,      // `method` tells nothing more
    UnknownMethod,  // neither stored (0) nor deflated (8): `method`
    TooLarge,       // more than `limit` bytes
    Damaged,        // the data cannot be read or inflated, or its CRC-32 differs
    NoZlib,         // zlib (libz.so.1) could not be loaded
  } outcome = Outcome::Damaged;
  int method = 0;
  std::string bytes;
};
MemberData ReadMember(const pkzip::ArchiveSource& source, const pkzip::ZipLayout& layout, std::size_t index,
                      std::size_t limit);

}  // namespace talvo
