/*
 * Feeds descriptions to CheckDescription as raw bytes and compares the findings and one-line
 * summaries that come back for the BBS programs. Most of the cases are rows of one table: each
 * row's bytes and kind go through the checker, the result is reduced to its warnings, and these
 * must match the row's list in number, order, place and wording. Separate tests cover a text
 * without faults, a closing Ctrl-Z, the choice of programs to check for, and how a file name
 * decides the kind. Failed checks on findings print them as a list, so a mismatch can be read
 * without a debugger.
 */
#include "app/commands/description_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

using talvo::CheckDescription;
using talvo::DescriptionReport;
using talvo::Finding;

// Keeps the checker's order, which the table test relies on when it compares by index. Findings of
// another kind are dropped, so they can neither fail a row nor shift its count.
std::vector<Finding> Warnings(const DescriptionReport& report) {
  std::vector<Finding> warnings;
  for (const Finding& finding : report.findings)
    if (finding.kind == Finding::Kind::Warning) warnings.push_back(finding);
  return warnings;
}

// One line for each finding, such as "1:46: 46 columns wide...". No findings give an empty string,
// so comparing with "" asserts that there are none and shows the offenders when there are.
std::string Listed(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings)
    text += std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.text + "\n";
  return text;
}

// A description the BBS programs show as it stands.
const std::string kClean =
    "UTILS 2.1 - a handful of small tools for the\r\n"
    "sysop: file lister, upload checker, \x82t\x82 \xC9\xCD\xBB\r\n"
    "Freeware. Runs under DOS 3.3 or later.\r\n";

TEST(DescriptionCheck, ACleanDescriptionHasNoFindingAndItsSummaries) {
  DescriptionReport report = CheckDescription(kClean);
  // Taken from all findings, not from the warnings alone: a finding of any kind fails here.
  EXPECT_EQ(Listed(report.findings), "");
  // Joined with spaces, the box-drawing bytes removed, their spaces collapsed, cut at 58.
  EXPECT_EQ(report.synchronet_summary, "UTILS 2.1 - a handful of small tools for the sysop: file l");
  // The first line alone, 44 characters without its CR LF; unlike Synchronet's summary, the second
  // line is not joined to it.
  EXPECT_EQ(report.wwiv_summary, "UTILS 2.1 - a handful of small tools for the");
}

// What a Ctrl-Z as the last byte hides is nothing: read_diz() and normalize_file()
// stop there, fixup_diz_string() and StringTrimEnd() leave nothing of it.
TEST(DescriptionCheck, ACtrlZAtTheEndIsNoFault) {
  EXPECT_EQ(Listed(Warnings(CheckDescription("Tool 1.0\r\nFor DOS\r\n\x1a"))), "");
}

// One fault a case, and the warnings it gives: where, and a phrase of each.
struct Expected {
  int line;
  // Counted from 1 in bytes, not in columns shown. In ArtColumnsAreTheOnesShown the y is byte 7 +
  // 40 + 4 + 4 + 1 = 56, though the line is 40 + 5 + 1 = 46 columns wide.
  int column;
  std::string says;
};

struct Faulty {
  const char* name;
  // A hex escape takes in every hex digit that follows it, so a literal is split where text
  // starting with one comes next: "\x03" "1Tool" is Ctrl-C and then "1", while "\x031" would be a
  // single escape.
  std::string bytes;
  // In the order the checker reports them. An empty list demands that there be no warning, as for
  // PcbColours.
  std::vector<Expected> warnings;
  // Rows that leave it out are checked as Plain. The kind changes the outcome: an @X code is a
  // warning in a Plain text and none in a Pcboard one.
  talvo::DescriptionKind kind = talvo::DescriptionKind::Plain;
};

// GoogleTest calls this to print a parameter; the row's name then stands in for its raw bytes.
void PrintTo(const Faulty& row, std::ostream* out) { *out << row.name; }

const std::string kTen = "1 one\r\n2 two\r\n3 three\r\n4 four\r\n5 five\r\n6 six\r\n7 seven\r\n8 eight\r\n9 nine\r\n";
// 7 + 121 = 128 bytes, the fixed length of a SAUCE record.
const std::string kSauce = "SAUCE00" + std::string(121, ' ');

// Lengths sit just past a limit: 5 + 41 = 46 columns, 5 + 43 = 48, 2 + 49 = 51. In
// MoreThan5000Bytes the first line takes 62 bytes with its CR LF, so 4,938 bytes of the second fit
// into 5,000 and the warning points at column 4939; the total is 62 + 5,002 = 5,064.
const Faulty kFaulty[] = {
    {"LineOf46",
     "Tool " + std::string(41, 'x') + "\r\n",
     {{1, 46,
       "46 columns wide: PCBoard-style listings cut it after column 45, ENiGMA's file browser wraps it at 45, Mystic "
       "keeps it"}}},
    {"LineOver47",
     "Tool " + std::string(43, 'x') + "\r\n",
     {{1, 46, "icy_board's list (from column 33) wraps it after 47"}}},
    {"LineOver50", "Tool\r\nA " + std::string(49, 'y') + "\r\n", {{2, 46, "Mystic cuts it after 50"}}},
    {"ElevenLines",
     kTen + "10 ten\r\n11 eleven\r\n",
     {{11, 1,
       "11 lines: the FILE_ID.DIZ convention is 10 lines, and DOS-era readers show the first 10 alone "
       "(Synchronet, WWIV, ENiGMA and icy_board keep more)"}}},
    {"BlankFirstLine",
     "\r\nTool\r\n",
     {{1, 1, "1 blank line at the start: ENiGMA and icy_board show it, Synchronet, WWIV and Mystic skip it"}}},
    {"SpacesOnTheFirstLine",
     "   \r\nTool\r\n",
     {{1, 1, "Synchronet, ENiGMA, icy_board and Mystic show it (it holds spaces), WWIV skips it"}}},
    {"BlanksAtTheEnd",
     "Tool\r\n\r\n\r\n",
     {{2, 1, "2 blank lines at the end: ENiGMA shows them, Synchronet, WWIV, icy_board and Mystic drop them"}}},
    {"FirstLineWithoutLetter",
     "-=-=-=-=\r\nTool for DOS\r\n",
     {{1, 1, "icy_board lists \"-=-=-=-=\" beside the file's name, WWIV leaves it out of its description"}}},
    // A backquote is what WWIV looks for.
    {"BackquoteFirstLine", "`\r\nTool for DOS\r\n", {{1, 1, "WWIV makes it its one-line summary"}}},
    {"AnsiSequence",
     "Tool \x1b[255D for DOS\r\n",
     {{1, 6,
       "\"ESC[255D\": Synchronet keeps colours and cursor-right and drops the rest, WWIV and icy_board send it"}}},
    {"ControlByte", "Tool\x07 for DOS\r\n", {{1, 5, "0x07 (Ctrl-G): Synchronet drops it"}}},
    {"CtrlA",
     "\x01RTool for DOS\r\n",
     {{1, 1, "0x01 (Ctrl-A), Synchronet's colour code: Synchronet takes it and the next byte for a colour"}}},
    {"CtrlC",
     "\x03"
     "1Tool for DOS\r\n",
     {{1, 1, "0x03 (Ctrl-C), WWIV's colour code: WWIV takes it"}}},
    {"CtrlY",
     "\x19"
     "c5Tool for DOS\r\n",
     {{1, 1, "0x19 (Ctrl-Y), CNET's colour code: ENiGMA takes it"}}},
    {"Del", "Tool\x7f for DOS\r\n", {{1, 5, "DEL (0x7F): Synchronet drops it"}}},
    {"Tab", "Tool\tfor DOS\r\n", {{1, 5, "tab: Synchronet's summary drops it, joining the words"}}},
    {"PipeCode",
     "Tool |13for DOS\r\n",
     {{1, 6, "pipe colour code \"|13\": ENiGMA and WWIV show it as a colour, Synchronet and icy_board as text"}}},
    {"PcboardCode",
     "@X07Tool @X1Ffor DOS\r\n",
     {{1, 1,
       "PCBoard colour code \"@X07\" (and 1 more on this line): ENiGMA and icy_board show it as a colour, "
       "Synchronet and WWIV as text"}}},
    {"WildcatCode",
     "@0F@ Tool for DOS\r\n",
     {{1, 1, "Wildcat colour code \"@0F@\": ENiGMA shows it as a colour"},
      {1, 1, "icy_board reads it as one and shows the line as \"@0F@ Toolfor DOS\""}}},
    {"AtSign", "Mail me@home now\r\n", {{1, 8, "icy_board reads it as one and shows the line as \"Mail me@homenow\""}}},
    {"CtrlZInside", "Tool\r\n\x1aMore\r\n", {{2, 1, "never show the 6 bytes after it; WWIV shows a space for it"}}},
    {"SauceRecord",
     "Tool\r\n\x1a" + kSauce,
     {{2, 1, "WWIV and ENiGMA show the record as text, Synchronet and icy_board stop"}}},
    {"SauceWithoutCtrlZ", "Tool\r\n" + kSauce, {{2, 1, "SAUCE record without a Ctrl-Z"}}},
    // A Ctrl-Z on the summary's own line stays in WWIV's summary.
    {"CtrlZOnTheSummaryLine", "Tool 1.0\x1a", {{0, 0, "WWIV keeps it in its one-line summary"}}},
    {"LfLineEnds", "Tool\nfor DOS\n", {{1, 5, "LF alone (2 lines do)"}}},
    {"CrLineEnds", "Tool\r\nfor\rDOS\r\n", {{2, 4, "CR alone (1 line does): icy_board joins such lines"}}},
    {"Utf8Character", "Tool f\xC3\xBCr DOS\r\n", {{1, 7, "U+00FC: Synchronet and icy_board read the text as UTF-8"}}},
    {"ByteOrderMark", "\xEF\xBB\xBFTool\r\n", {{1, 1, "byte order mark: Synchronet and icy_board skip it"}}},
    {"NoText", " \r\n\r\n", {{0, 0, "no text"}}},
    {"MoreThan5000Bytes",
     std::string(60, 'x') + "\r\n" + std::string(5000, 'y') + "\r\n",
     {{1, 46, "60 columns wide"},
      {2, 46, "5000 columns wide"},
      {2, 4939, "the text is 5,064 bytes: Synchronet reads the first 5,000"}}},
    // Without a letter anywhere, every summary misses one.
    {"NoLetter",
     "2026 - 1.0\r\n",
     {{1, 1, "the first line has no letter"},
      {0, 0, "Synchronet's one-line summary has no letter: \"2026 - 1.0\""},
      {0, 0, "no line has a byte from A to z: WWIV finds no line"}}},
    {"NoLetterOrDigit",
     "\xC4\xC4\xC4\r\n",
     {{1, 1, "the first line has no letter"},
      {0, 0, "Synchronet's one-line summary is empty"},
      {0, 0, "no line has a byte from A to z"}}},
    // In ANSI art colours and cursor-right are its own; columns are the ones shown.
    {"ArtColumnsAreTheOnesShown",
     "\x1b[1;33m" + std::string(40, 'x') + "\x1b[0m\x1b[5Cy\r\n",
     {{1, 56, "46 columns wide"}},
     talvo::DescriptionKind::Ansi},
    {"ArtClearScreen",
     "\x1b[2JTool\r\n",
     {{1, 1, "\"ESC[2J\": Synchronet drops it, icy_board sends it to the caller's terminal"}},
     talvo::DescriptionKind::Ansi},
    // @X codes are what a FILE_ID.PCB is written in.
    {"PcbColours", "@X0ETool for DOS\r\n", {}, talvo::DescriptionKind::Pcboard},
};

class FaultyDescription : public testing::TestWithParam<Faulty> {};

TEST_P(FaultyDescription, GivesItsWarnings) {
  const Faulty& c = GetParam();
  std::vector<Finding> got = Warnings(CheckDescription(c.bytes, c.kind));
  // Stops the test on a different count, as the loop below indexes both lists with the same i.
  ASSERT_EQ(got.size(), c.warnings.size()) << Listed(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].line, c.warnings[i].line) << Listed(got);
    EXPECT_EQ(got[i].column, c.warnings[i].column) << Listed(got);
    // A phrase is enough, so the rest of a message may be reworded without touching its row; line
    // and column must match exactly.
    EXPECT_NE(got[i].text.find(c.warnings[i].says), std::string::npos) << Listed(got);
  }
}

// Makes a test of each row, so a new fault needs no more than a new entry in kFaulty.
INSTANTIATE_TEST_SUITE_P(Cases, FaultyDescription, testing::ValuesIn(kFaulty), testing_support::CaseName());

// The summaries of the programs that read a text, and of no other.
TEST(DescriptionCheck, SummariesOfTheProgramsThatReadIt) {
  const std::string text = "\x1b[1;31mAnsi one \x1b[0m\r\n";
  DescriptionReport all = CheckDescription(text);
  EXPECT_EQ(all.synchronet_summary, "Ansi one");
  // The escape sequences and the space before the last one stay in WWIV's summary; Synchronet's
  // loses both.
  EXPECT_EQ(all.wwiv_summary, "\x1b[1;31mAnsi one \x1b[0m");
  DescriptionReport wwiv = CheckDescription(text, talvo::DescriptionKind::Plain, talvo::BbsSet::Of(talvo::Bbs::Wwiv));
  EXPECT_EQ(wwiv.synchronet_summary, "");
  EXPECT_EQ(wwiv.wwiv_summary, all.wwiv_summary);
  // Same bytes and kind as the ENiGMA check below, with another program in the set. That check
  // shows that this size does bring the finding, so its absence here is due to the set.
  DescriptionReport icy = CheckDescription(std::string(471860, 'x'), talvo::DescriptionKind::Plain,
                                           talvo::BbsSet::Of(talvo::Bbs::IcyBoard));
  EXPECT_EQ(Listed(icy.findings).find("ENiGMA takes no description"), std::string::npos);
  DescriptionReport enigma =
      CheckDescription(std::string(471860, 'x'), talvo::DescriptionKind::Plain, talvo::BbsSet::Of(talvo::Bbs::Enigma));
  EXPECT_NE(Listed(enigma.findings).find("the file is 471,860 bytes: ENiGMA takes no description"), std::string::npos);
}

// Letter case and a leading directory make no difference: "docs/file_id.ans" is Ansi just as
// "FILE_ID.ANS" is.
TEST(DescriptionCheck, KindOfTheFileName) {
  EXPECT_EQ(talvo::KindOfName("FILE_ID.ANS"), talvo::DescriptionKind::Ansi);
  EXPECT_EQ(talvo::KindOfName("docs/file_id.ans"), talvo::DescriptionKind::Ansi);
  EXPECT_EQ(talvo::KindOfName("FILE_ID.PCB"), talvo::DescriptionKind::Pcboard);
  EXPECT_EQ(talvo::KindOfName("FILE_ID.DIZ"), talvo::DescriptionKind::Plain);
}

}  // namespace
