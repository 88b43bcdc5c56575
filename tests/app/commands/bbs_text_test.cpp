// The text rules of each BBS program: the summaries and extended descriptions they
// make of small descriptions, one table a program.
#include "app/commands/bbs_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_table.h"

namespace {

using testing_support::NamedCase;

const std::string kBoxLineUtf8 = "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80";  // four U+2500

TEST(SynchronetText, SummaryAsPrepFileDescMakesIt) {
  const NamedCase<std::string, std::string> cases[] = {
      // convert_ansi(): colours become Ctrl-A codes, which strip_ctrl() takes out
      // with the byte after them.
      {"Colours", "\x1b[1;31mAnsi one \x1b[0m\r\n", "Ansi one"},
      // Other CSI sequences are dropped, parameters and all.
      {"ClearAndHome", "\x1b[2J \x1b[1;1H Tool 1.0\r\n", "Tool 1.0"},
      // Cursor-right becomes spaces, which collapse.
      {"CursorRight", "Tool\x1b[5C1.0\r\n", "Tool 1.0"},
      // An SGR code convert_ansi() has no letter for leaves a bare Ctrl-A, which
      // takes the next Ctrl-A code's letter out with it: that letter shows.
      {"UnknownColour", "\x1b[38;5;200mHi there\r\n", "Ii there"},
      // Tabs are control bytes: dropped, the words either side joined.
      {"Tabs", "Tool\t1.0 for\tyou\r\n", "Tool1.0 foryou"},
      // Synchronet's own colour codes, and a Ctrl-A < that takes back a byte.
      {"CtrlA", "\x01RRed\x01N tool\x01<s\r\n", "Red toos"},
      {"Del", "Tool\x7F 1.0\r\n", "Tool 1.0"},
      // UTF-8 is made code page 437, whose box characters then go with the other
      // graphics.
      {"Utf8BoxLines", kBoxLineUtf8 + "\r\nBox tool 1.0 " + kBoxLineUtf8 + "\r\n", "Box tool 1.0"},
      {"Utf8Letters", "Gr\xC3\xBC\xC3\x9F Gott\r\n", "Gr\x81\xE1 Gott"},
      // utf8_normalize_str() spells dashes, quotes and ellipses in ASCII first, and
      // then the runs collapse.
      {"Utf8Punctuation", "Tool \xE2\x80\x94 \xE2\x80\x9Cnew\xE2\x80\x9D\xE2\x80\xA6\r\n", "Tool - \"new\"."},
      // A character code page 437 lacks becomes the inverted question mark.
      {"Utf8Unmapped", "Tool \xE2\x82\xAC 5\r\n", "Tool \xA8 5"},
      // Code page 437 text keeps its letters; its graphics go.
      {"Cp437", "\xDB\xB2\xB1 Caf\x82 \xAE\xAF\xDF\xE0\r\n", "Caf\x82 \xE0"},
      {"PipeCode", "|13Mount Doom\r\n", "13Mount Doom"},
      // What comes before the first letter or digit is skipped; line ends are spaces.
      {"LeadingPunctuation", "-=-=-=-=\r\nTool for DOS\r\n", "Tool for DOS"},
      {"BlankAndNumberLines", "\r\n2026\r\nRelease\r\n", "2026 Release"},
      {"PcboardCode", "@X07Tool\r\n", "X07Tool"},
      // Runs of white space and of one punctuation mark collapse; letters and
      // digits never do.
      {"Runs", "Wow!!!   Zoom    1000   ....\r\n", "Wow! Zoom 1000 ."},
      // A CR alone is a control byte too: the lines it ends run together.
      {"CrAlone", "for\rDOS\r\n", "forDOS"},
      // What follows a Ctrl-Z is never read.
      {"CtrlZ", "Tool\r\n\x1AHidden", "Tool"},
      {"LongText", std::string(70, 'a') + " b", std::string(58, 'a')},
      {"NoLetterOrDigit", "\xC4\xC4\xC4\r\n", ""},
  };
  testing_support::ExpectEachRow(cases, [](const std::string& text) { return talvo::SynchronetSummary(text); });
}

TEST(SynchronetText, ReadsAtMost5000BytesUpToCtrlZ) {
  EXPECT_EQ(talvo::SynchronetReadDiz(std::string(6000, 'x')).size(), 5000u);
  EXPECT_EQ(talvo::SynchronetReadDiz("One\r\n\x1ATwo"), "One\r\n");
  EXPECT_EQ(talvo::SynchronetReadDiz(std::string("One\0Two", 7)), "One");
  // The extended description keeps the text with the colours as Ctrl-A codes.
  EXPECT_EQ(talvo::SynchronetExtendedDescription("\x1b[1;33mHi\x1b[0m\r\n"), "\x01H\x01YHi\x01N\r\n");
}

struct WwivCase {
  std::string summary;
  std::string extended;
  bool operator==(const WwivCase&) const = default;
};

void PrintTo(const WwivCase& c, std::ostream* os) {
  *os << "summary \"" << c.summary << "\", extended \"" << c.extended << "\"";
}

TEST(WwivText, SummaryAndExtendedAsDizParserMakesThem) {
  const NamedCase<std::string, WwivCase> cases[] = {
      {"FirstLine", "Tool 1.0\r\nFor DOS\r\n", {"Tool 1.0", "For DOS"}},
      // Empty lines at the start are skipped; the summary's line leaves the
      // extended description.
      {"EmptyLinesFirst", "\r\n\r\nTool 1.0\r\nFor DOS\r\n\r\n", {"Tool 1.0", "For DOS"}},
      // Both ends trimmed.
      {"LeadingSpaces", "   Tool 1.0  \r\n", {"Tool 1.0", ""}},
      // A byte from 0x41 to 0x7A is what it looks for: a backquote or a backslash
      // is one, a dash is not.
      {"Backquote", "`\r\nThe tool\r\n", {"`", "The tool"}},
      {"Backslash", "\\\r\nThe tool\r\n", {"\\", "The tool"}},
      {"DashesFirst", "-=-=-=-\r\n2026\r\nThe tool\r\nMore\r\n", {"The tool", "More"}},
      // The first line's box characters become spaces; the lines after keep theirs.
      {"BoxFirstLine", "\xC9\xCD\xBB Tool \xC8\xCD\xBC\r\n\xBA x \xBA\r\n", {"Tool", "\xBA x \xBA"}},
      {"Cut55", std::string(70, 'w') + "\r\n", {std::string(55, 'w'), ""}},
      // fixup_diz_string() makes a Ctrl-Z and a form feed spaces, and the end is
      // trimmed; on the summary's own line a Ctrl-Z stays.
      {"CtrlZAfterTheLines", "Tool\r\nMore\r\n\x1A", {"Tool", "More"}},
      {"CtrlZOnTheFirstLine", "Tool\x1A", {"Tool\x1A", ""}},
      {"FormFeed",
       "Tool\r\nA\x0C"
       "B\r\n",
       {"Tool", "A B"}},
      {"PipeCodes", "|13Mount\r\n", {"|13Mount", ""}},
      {"NumberLineFirst", "\r\n2026\r\nRelease\r\n\x1aHidden", {"Release", " Hidden"}},
      {"PcboardCodes", "@X07Tool\r\n", {"@X07Tool", ""}},
  };
  testing_support::ExpectEachRow(cases, [](const std::string& text) {
    talvo::WwivDiz diz = talvo::WwivParseDiz(text);
    EXPECT_TRUE(diz.parsed);
    return WwivCase{diz.summary, diz.extended};
  });
}

TEST(WwivText, NoLineToTake) {
  // With no line that qualifies, DizParser::parse reads on past the last line.
  talvo::WwivDiz none = talvo::WwivParseDiz("2026\r\n---\r\n");
  EXPECT_FALSE(none.parsed);
  EXPECT_TRUE(none.past_end);
  talvo::WwivDiz empty = talvo::WwivParseDiz("");
  EXPECT_FALSE(empty.parsed);
  EXPECT_FALSE(empty.past_end);
  // A line ends at LF, and a NUL ends what fgets() gave of it.
  EXPECT_EQ(talvo::WwivParseDiz(std::string("Tool\0hidden\nMore", 16)).summary, "Tool");
}

TEST(IcyBoardText, FileIdAsGetFileIdMakesIt) {
  const NamedCase<std::string, std::string> cases[] = {
      {"TrailingTrimmed", "Tool\r\nMore\r\n \t\r\n\x1A", "Tool\nMore"},
      {"LeadingBlankLinesStay", "\r\n\r\nTool\r\n", "\n\nTool"},
      // Every CR goes: a CR alone joins the lines it separates.
      {"CrAlone", "One\rTwo\r\n", "OneTwo"},
      {"CutAtCtrlZ", "Tool\r\n\x1AHidden\r\n", "Tool\n"},
  };
  testing_support::ExpectEachRow(cases, [](const std::string& text) { return talvo::IcyBoardFileId(text); });
  EXPECT_TRUE(talvo::IcyBoardReadsUtf8("Gr\xC3\xBC\xC3\x9F"));
  EXPECT_TRUE(talvo::IcyBoardReadsUtf8("plain"));
  EXPECT_FALSE(talvo::IcyBoardReadsUtf8("Caf\x82"));
}

TEST(IcyBoardText, WriteRawTakesEveryAtSign) {
  auto shown = [](const std::u32string& line) {
    std::u32string text;
    std::vector<int> colours;
    for (const talvo::IcyBoardPiece& piece : talvo::IcyBoardWriteRaw(line)) {
      if (piece.colour >= 0) colours.push_back(piece.colour);
      else text.push_back(piece.character);
    }
    return std::pair(text, colours);
  };
  EXPECT_EQ(shown(U"@X0ETool @X1Fblue"), std::pair(std::u32string(U"Tool blue"), std::vector<int>{0x0E, 0x1F}));
  // A name that is no macro is printed without the white space that ends it.
  EXPECT_EQ(shown(U"Write me@home now"), std::pair(std::u32string(U"Write me@homenow"), std::vector<int>{}));
  // @X without two hex digits loses its X.
  EXPECT_EQ(shown(U"Merry @Xmas"), std::pair(std::u32string(U"Merry @mas"), std::vector<int>{}));
  EXPECT_EQ(shown(U"at the end@"), std::pair(std::u32string(U"at the end@"), std::vector<int>{}));
}

}  // namespace
