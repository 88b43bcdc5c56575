#include "app/commands/description_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

using talvo::CheckDescription;
using talvo::DescriptionReport;
using talvo::Finding;

std::vector<Finding> Warnings(const DescriptionReport& report) {
  std::vector<Finding> warnings;
  for (const Finding& finding : report.findings)
    if (finding.kind == Finding::Kind::Warning) warnings.push_back(finding);
  return warnings;
}

std::string Listed(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings)
    text += std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.text + "\n";
  return text;
}

// A description BBS software shows as it stands.
const std::string kClean =
    "UTILS 2.1 - a handful of small tools for the\r\n"
    "sysop: file lister, upload checker, \x82t\x82 \xC9\xCD\xBB\r\n"
    "Freeware. Runs under DOS 3.3 or later.\r\n";

TEST(DescriptionCheck, ACleanDescriptionHasNoFindingAndItsSummaries) {
  DescriptionReport report = CheckDescription(kClean);
  EXPECT_EQ(Listed(report.findings), "");
  // Joined with spaces, the box-drawing bytes removed, their spaces collapsed, cut at 58.
  EXPECT_EQ(report.synchronet_summary, "UTILS 2.1 - a handful of small tools for the sysop: file l");
  EXPECT_EQ(report.wwiv_summary, "UTILS 2.1 - a handful of small tools for the");
}

// One fault a case, and the warnings it gives: where, and a phrase of each.
struct Expected {
  int line;
  int column;
  std::string says;
};

struct Faulty {
  const char* name;
  std::string bytes;
  std::vector<Expected> warnings;
};

const std::string kTen = "1 one\r\n2 two\r\n3 three\r\n4 four\r\n5 five\r\n6 six\r\n7 seven\r\n8 eight\r\n9 nine\r\n";
const std::string kSauce = "SAUCE00" + std::string(121, ' ');

const Faulty kFaulty[] = {
    {"LineOf46", "Tool " + std::string(41, 'x') + "\r\n", {{1, 46, "46 columns wide"}}},
    {"LineOver50", "Tool\r\nA " + std::string(49, 'y') + "\r\n", {{2, 46, "Mystic after 50"}}},
    {"ElevenLines", kTen + "10 ten\r\n11 eleven\r\n", {{11, 1, "11 lines"}}},
    {"BlankFirstLine", "\r\nTool\r\n", {{1, 1, "1 blank line at the start"}}},
    {"BlanksAtTheEnd", "Tool\r\n  \r\n\r\n", {{2, 1, "2 blank lines at the end"}}},
    {"FirstLineWithoutLetter", "-=-=-=-=\r\nTool for DOS\r\n", {{1, 1, "show \"-=-=-=-=\""}}},
    {"AnsiSequence", "Tool \x1b[255D for DOS\r\n", {{1, 6, "\"ESC[255D\""}}},
    {"ControlByte", "Tool\x07 for DOS\r\n", {{1, 5, "0x07 (Ctrl-G)"}}},
    {"Tab", "Tool\tfor DOS\r\n", {{1, 5, "tab"}}},
    {"CtrlZAtTheEnd", "Tool\r\n\x1a", {{2, 1, "Ctrl-Z at the end"}}},
    {"CtrlZInside", "Tool\r\n\x1aMore\r\n", {{2, 1, "never show the 6 bytes"}}},
    {"SauceRecord", "Tool\r\n\x1a" + kSauce, {{2, 1, "Ctrl-Z and a SAUCE record"}}},
    {"SauceWithoutCtrlZ", "Tool\r\n" + kSauce, {{2, 1, "SAUCE record without a Ctrl-Z"}}},
    {"LfLineEnds", "Tool\nfor DOS\n", {{1, 5, "LF alone (2 lines do)"}}},
    {"CrLineEnds", "Tool\r\nfor\rDOS\r\n", {{2, 4, "CR alone (1 line does)"}}},
    {"Utf8Character", "Tool f\xC3\xBCr DOS\r\n", {{1, 7, "U+00FC"}}},
    {"ByteOrderMark", "\xEF\xBB\xBFTool\r\n", {{1, 1, "byte order mark"}}},
    {"NoText", " \r\n\r\n", {{0, 0, "no text"}}},
    // Without a letter anywhere, every summary misses one.
    {"NoLetter",
     "2026 - 1.0\r\n",
     {{1, 1, "the first line has no letter"},
      {0, 0, "Synchronet's one-line summary has no letter: \"2026 - 1.0\""},
      {0, 0, "no line has a letter"}}},
    {"NoLetterOrDigit",
     "\xC4\xC4\xC4\r\n",
     {{1, 1, "the first line has no letter"},
      {0, 0, "Synchronet's one-line summary is empty"},
      {0, 0, "no line has a letter"}}},
};

class FaultyDescription : public testing::TestWithParam<Faulty> {};

TEST_P(FaultyDescription, GivesItsWarnings) {
  const Faulty& c = GetParam();
  std::vector<Finding> got = Warnings(CheckDescription(c.bytes));
  ASSERT_EQ(got.size(), c.warnings.size()) << Listed(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].line, c.warnings[i].line) << Listed(got);
    EXPECT_EQ(got[i].column, c.warnings[i].column) << Listed(got);
    EXPECT_NE(got[i].text.find(c.warnings[i].says), std::string::npos) << Listed(got);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyDescription, testing::ValuesIn(kFaulty), testing_support::CaseName());

TEST(DescriptionCheck, SummariesAsSynchronetAndWwivMakeThem) {
  struct {
    std::string bytes;
    std::string synchronet;
    std::string wwiv;
  } cases[] = {
      // Leading non-alphanumerics skipped; the line ends become one space each.
      {"-=-=-=-=\r\nTool for DOS\r\n", "Tool for DOS", "Tool for DOS"},
      // Repeated punctuation and spaces collapse; letters and digits never do.
      {"Wow!!!   Zoom    1000   ....\r\n", "Wow! Zoom 1000 .", "Wow!!!   Zoom    1000   ...."},
      // Graphics bytes 0xAE-0xDF go, others of code page 437 stay.
      {"\xDB\xB2\xB1 Caf\x82 \xAE\xAF\xDF\xE0\r\n", "Caf\x82 \xE0", "\xDB\xB2\xB1 Caf\x82 \xAE\xAF\xDF\xE0"},
      // WWIV takes the first line with a letter; what follows a Ctrl-Z is not text.
      {"\r\n2026\r\nRelease\r\n\x1aHidden", "2026 Release", "Release"},
      {"\xC4\xC4\xC4\r\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    DescriptionReport report = CheckDescription(c.bytes);
    EXPECT_EQ(report.synchronet_summary, c.synchronet);
    EXPECT_EQ(report.wwiv_summary, c.wwiv);
  }
  EXPECT_EQ(talvo::SynchronetSummary(std::string(70, 'a') + " b"), std::string(58, 'a'));
}

}  // namespace
