// Which member of an archive each BBS program takes, on lists of members written in
// the test (names in archive order, their bytes, or an encrypted member).
#include "app/commands/bbs_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

using talvo::Bbs;

struct Entry {
  std::string name;
  std::string bytes = "Tool 1.0\r\n";
  bool encrypted = false;
};

// What a program takes: the member's name, "" for none, and "(not read)" after the
// name when it takes the member but reads none of it.
struct Taken {
  std::string synchronet;
  std::string wwiv;
  std::string enigma;
  std::string icy_board;
};

struct ChoiceCase {
  const char* name;
  std::vector<Entry> entries;
  Taken taken;
};

void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }

const ChoiceCase kCases[] = {
    {"DizAlone", {{"FILE_ID.DIZ"}, {"TOOL.EXE", "MZ"}}, {"FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.DIZ"}},
    // Synchronet's name list starts with FILE_ID.ANS; ENiGMA takes the first in the
    // archive; icy_board ranks FILE_ID.ANS above FILE_ID.DIZ; WWIV asks for neither.
    {"AnsFirst", {{"FILE_ID.ANS"}, {"FILE_ID.DIZ"}}, {"FILE_ID.ANS", "FILE_ID.DIZ", "FILE_ID.ANS", "FILE_ID.ANS"}},
    {"AnsAfterDiz", {{"FILE_ID.DIZ"}, {"FILE_ID.ANS"}}, {"FILE_ID.ANS", "FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.ANS"}},
    {"Pcb", {{"FILE_ID.DIZ"}, {"FILE_ID.PCB"}}, {"FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.PCB"}},
    {"SeveralInOrder",
     {{"DESC.SDI"}, {"FILE_ID.DIZ"}, {"FILE_ID.PCB"}, {"FILE_ID.ANS"}},
     {"FILE_ID.ANS", "FILE_ID.DIZ", "DESC.SDI", "FILE_ID.PCB"}},
    // Below the root: Synchronet's second pass and icy_board take it; ENiGMA finds it
    // and reads the bare name in its temporary directory; WWIV's unzip matches the
    // root alone.
    {"Nested", {{"SUB/FILE_ID.DIZ"}}, {"SUB/FILE_ID.DIZ", "", "SUB/FILE_ID.DIZ (not read)", "SUB/FILE_ID.DIZ"}},
    {"NestedAndRootSdi",
     {{"SUB/FILE_ID.DIZ"}, {"DESC.SDI"}},
     {"DESC.SDI", "DESC.SDI", "SUB/FILE_ID.DIZ (not read)", "SUB/FILE_ID.DIZ"}},
    {"DescriptIonAlone", {{"DESCRIPT.ION"}}, {"", "", "DESCRIPT.ION", ""}},
    // ENiGMA's patterns are "^.*NAME$": a name that ends in one counts.
    {"EndsInTheName", {{"MYFILE_ID.DIZ"}}, {"", "", "MYFILE_ID.DIZ", ""}},
    {"OtherCase", {{"file_id.diz"}}, {"file_id.diz", "file_id.diz", "file_id.diz", "file_id.diz"}},
    // An empty FILE_ID.DIZ: Synchronet passes over it (flength > 0), the others
    // take it.
    {"EmptyDizAndSdi", {{"FILE_ID.DIZ", ""}, {"DESC.SDI"}}, {"DESC.SDI", "FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.DIZ"}},
    // A member that cannot be extracted: the others go on to the next name, a
    // failed extraction ends ENiGMA's step.
    {"EncryptedDiz",
     {{"FILE_ID.DIZ", "", true}, {"DESC.SDI"}},
     {"DESC.SDI", "DESC.SDI", "FILE_ID.DIZ (not read)", "DESC.SDI"}},
    {"TooLargeForEnigma",
     {{"FILE_ID.DIZ", std::string(471860, 'x')}},
     {"FILE_ID.DIZ", "FILE_ID.DIZ", "FILE_ID.DIZ (not read)", "FILE_ID.DIZ"}},
    {"None", {{"README.TXT"}}, {"", "", "", ""}},
};

class MemberChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MemberChoiceTest, EachProgramTakesItsMember) {
  const ChoiceCase& c = GetParam();
  std::vector<talvo::ArchiveMember> members;
  std::vector<talvo::MemberText> texts;
  for (const Entry& entry : c.entries) {
    members.push_back({entry.name, false});
    talvo::MemberText text;
    text.outcome = entry.encrypted ? talvo::MemberText::Outcome::Encrypted : talvo::MemberText::Outcome::Read;
    if (!entry.encrypted) text.bytes = entry.bytes;
    texts.push_back(text);
  }
  talvo::MemberReader read = [&texts](std::size_t index) -> const talvo::MemberText& { return texts.at(index); };
  auto taken = [&](Bbs bbs) {
    talvo::MemberChoice choice = talvo::ChooseMember(bbs, members, read);
    if (!choice.member) return std::string();
    return members[*choice.member].name + (choice.shows() ? "" : " (not read)");
  };
  EXPECT_EQ(taken(Bbs::Synchronet), c.taken.synchronet);
  EXPECT_EQ(taken(Bbs::Wwiv), c.taken.wwiv);
  EXPECT_EQ(taken(Bbs::Enigma), c.taken.enigma);
  EXPECT_EQ(taken(Bbs::IcyBoard), c.taken.icy_board);
}

INSTANTIATE_TEST_SUITE_P(Archives, MemberChoiceTest, testing::ValuesIn(kCases), testing_support::CaseName());

}  // namespace
