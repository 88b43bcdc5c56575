#include "app/commands/bbs_members.h"

#include <array>

#include "app/commands/bbs_text.h"
#include "common/ascii.h"

namespace talvo {
namespace {

std::size_t NameStart(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool Readable(const MemberReader& read, std::size_t index) { return read(index).read(); }

// The first member that is no directory, satisfies `wanted` and can be read.
template <typename Wanted>
std::optional<std::size_t> FirstReadable(const std::vector<ArchiveMember>& members, const MemberReader& read,
                                         Wanted wanted) {
  for (std::size_t i = 0; i < members.size(); ++i)
    if (!members[i].directory && wanted(members[i]) && Readable(read, i)) return i;
  return std::nullopt;
}

// extract_diz() (filedat.c): the names FILE_ID.ANS, FILE_ID.DIZ and DESC.SDI are
// extracted, without their directories and never over one extracted before, first
// from the root alone, then (only when that gave nothing of use) from anywhere; the
// first name in that order whose file is not empty (flength > 0) is the one.
MemberChoice SynchronetChoice(const std::vector<ArchiveMember>& members, const MemberReader& read) {
  constexpr std::array<std::string_view, 3> kNames = {"FILE_ID.ANS", "FILE_ID.DIZ", "DESC.SDI"};
  std::array<std::optional<std::size_t>, 3> extracted;
  auto first_useful = [&]() -> std::optional<std::size_t> {
    for (const auto& member : extracted)
      if (member && !read(*member).bytes.empty()) return member;
    return std::nullopt;
  };
  for (std::size_t n = 0; n < kNames.size(); ++n)
    extracted[n] = FirstReadable(members, read, [&](const ArchiveMember& m) {
      return MemberAtRoot(m.name) && MemberBaseName(m.name) == kNames[n];
    });
  if (auto found = first_useful()) return {found};
  for (std::size_t n = 0; n < kNames.size(); ++n)
    if (!extracted[n])
      extracted[n] =
          FirstReadable(members, read, [&](const ArchiveMember& m) { return MemberBaseName(m.name) == kNames[n]; });
  return {first_useful()};
}

// PathToTempdDiz() (bbs/xferovl1.cpp) runs the archiver's extract command, for zip
// "unzip -o -j -C %1 %2" (wwivconfig/archivers.cpp), with "FILE_ID.DIZ DESC.SDI":
// names that match at the root alone, in any case. FILE_ID.DIZ wins when it was
// extracted, empty or not.
MemberChoice WwivChoice(const std::vector<ArchiveMember>& members, const MemberReader& read) {
  for (std::string_view name : {std::string_view("FILE_ID.DIZ"), std::string_view("DESC.SDI")}) {
    auto found = FirstReadable(
        members, read, [&](const ArchiveMember& m) { return MemberAtRoot(m.name) && MemberBaseName(m.name) == name; });
    if (found) return {found};
  }
  return {};
}

// fileNamePatterns.desc (config_default.js) are "^.*NAME$" with the "i" flag, "."
// matching any character: a name that ends in one of them, below the root too.
bool EnigmaDescName(std::string_view name) {
  constexpr std::string_view kFirst[] = {"FILE_ID.ANS", "FILE_ID.DIZ", "DESC.SDI"};
  auto ends_with = [name](std::string_view pattern) {
    if (name.size() < pattern.size()) return false;
    std::string_view tail = name.substr(name.size() - pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i)
      if (pattern[i] != '.' && AsciiUpper(tail[i]) != pattern[i]) return false;
    return true;
  };
  for (std::string_view pattern : kFirst)
    if (ends_with(pattern)) return true;
  for (std::string_view pattern : kEnigmaOtherNames)
    if (ends_with(pattern)) return true;
  return false;
}

// extractAndProcessDescFiles() (file_base_area.js): the first entry in archive order
// that matches any of the patterns; it is extracted with its directories, but
// readDescFiles() reads paths.basename() of it in the temporary directory, which
// holds it only when it was at the root; a file over maxDescFileByteSize is
// skipped, and a failed extraction ends the step.
MemberChoice EnigmaChoice(const std::vector<ArchiveMember>& members, const MemberReader& read) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].directory || !EnigmaDescName(members[i].name)) continue;
    if (!MemberAtRoot(members[i].name)) return {i, MemberChoice::Unread::BelowRoot};
    const MemberText& text = read(i);
    if (text.outcome == MemberText::Outcome::TooLarge || text.bytes.size() > kEnigmaMaxBytes)
      return {i, MemberChoice::Unread::TooLarge};
    if (!text.read()) return {i, MemberChoice::Unread::Failed};
    return {i};
  }
  return {};
}

// scan_archive() (dizbase file_base_scanner): by the name after the last "/" in any
// directory, DESC.SDI, FILE_ID.DIZ, FILE_ID.ANS and FILE_ID.PCB in rising priority;
// a member is taken when its priority is above the last one taken and it can be
// read, so the first of the highest priority wins, empty or not.
MemberChoice IcyBoardChoice(const std::vector<ArchiveMember>& members, const MemberReader& read) {
  constexpr std::array<std::string_view, 4> kNames = {"DESC.SDI", "FILE_ID.DIZ", "FILE_ID.ANS", "FILE_ID.PCB"};
  int last_priority = -1;
  MemberChoice choice;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].directory) continue;
    std::string base = MemberBaseName(members[i].name);
    for (int priority = 0; priority < static_cast<int>(kNames.size()); ++priority) {
      if (base != kNames[static_cast<std::size_t>(priority)] || priority <= last_priority) continue;
      if (!Readable(read, i)) break;
      last_priority = priority;
      choice.member = i;
    }
  }
  return choice;
}

}  // namespace

std::string MemberBaseName(std::string_view name) {
  std::string base(name.substr(NameStart(name)));
  for (char& c : base) c = AsciiUpper(c);
  return base;
}

bool MemberAtRoot(std::string_view name) { return NameStart(name) == 0; }

MemberChoice ChooseMember(Bbs bbs, const std::vector<ArchiveMember>& members, const MemberReader& read) {
  switch (bbs) {
    case Bbs::Synchronet: return SynchronetChoice(members, read);
    case Bbs::Wwiv: return WwivChoice(members, read);
    case Bbs::Enigma: return EnigmaChoice(members, read);
    case Bbs::IcyBoard: return IcyBoardChoice(members, read);
  }
  return {};
}

}  // namespace talvo
