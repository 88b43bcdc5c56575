#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pkzip {
class ArchiveSource;
struct ZipLayout;
struct MemberData;
}  // namespace pkzip

namespace talvo {

// The entries of a zip archive, as PKZIP.EXE's reader (pkzip_format) finds them.
struct ZipMember {
  std::string name;  // as stored, "/" between directories
  std::size_t index = 0;
  bool directory = false;  // a name ending in "/"
};
std::vector<ZipMember> ZipMembers(const pkzip::ZipLayout& layout);

// The uncompressed bytes of one entry, at most `limit` of them (pkzip::ReadMember).
pkzip::MemberData ReadMember(const pkzip::ArchiveSource& source, const pkzip::ZipLayout& layout, std::size_t index,
                             std::size_t limit);

}  // namespace talvo
