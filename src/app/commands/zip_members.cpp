#include "app/commands/zip_members.h"

#include "pkzip/zip_layout.h"
#include "pkzip/zip_member.h"

namespace talvo {

std::vector<ZipMember> ZipMembers(const pkzip::ZipLayout& layout) {
  std::vector<ZipMember> members;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    std::string name(layout.entries[i].name(layout.central));
    bool directory = !name.empty() && name.back() == '/';
    members.push_back({std::move(name), i, directory});
  }
  return members;
}

pkzip::MemberData ReadMember(const pkzip::ArchiveSource& source, const pkzip::ZipLayout& layout, std::size_t index,
                             std::size_t limit) {
  return pkzip::ReadMember(source, layout.entries[index], limit);
}

}  // namespace talvo
