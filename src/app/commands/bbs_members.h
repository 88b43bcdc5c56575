#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/bbs_programs.h"
#include "app/commands/description_source.h"

// Which member of an uploaded archive each BBS program takes for its description,
// each rule named after the function of that program it follows.
namespace talvo {

// The member's name after its last "/", in capitals: how the programs compare names.
std::string MemberBaseName(std::string_view name);
bool MemberAtRoot(std::string_view name);

struct MemberChoice {
  std::optional<std::size_t> member;  // the member the program takes, if any
  // Why the member it takes gives no text: it reads none of it.
  enum class Unread {
    No,
    BelowRoot,  // ENiGMA extracts it with its directories, then reads the bare name
    TooLarge,   // over ENiGMA's 471,859 bytes
    Failed,     // its extraction fails (encrypted, a method the unzip lacks, damaged)
  } unread = Unread::No;

  bool shows() const { return member.has_value() && unread == Unread::No; }
  bool operator==(const MemberChoice&) const = default;
};

// Reads a member's bytes (DescriptionSource::Read).
using MemberReader = std::function<const MemberText&(std::size_t index)>;

MemberChoice ChooseMember(Bbs bbs, const std::vector<ArchiveMember>& members, const MemberReader& read);

// The names ENiGMA takes for a description besides FILE_ID.ANS, FILE_ID.DIZ and
// DESC.SDI (config_default.js fileNamePatterns.desc).
inline constexpr std::string_view kEnigmaOtherNames[] = {"DESCRIPT.ION", "FILE.DES", "FILE.SDI", "DISK.ID"};

}  // namespace talvo
