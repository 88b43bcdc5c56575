#include "description/rewrap.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using talvo::TextMark;
using Lines = std::array<std::string, 10>;

constexpr std::size_t kWidth = 45;

Lines Text(std::vector<std::string> given) {
  Lines lines;
  for (std::size_t i = 0; i < given.size(); ++i) lines[i] = given[i];
  return lines;
}

talvo::WrapLines View(Lines& lines) { return {lines.data(), 10, kWidth}; }

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// 40 characters ending in a space: five columns of room are left.
const std::string kForty = Repeat('a', 39) + " ";
// 46 characters whose last word starts after the last space within 45.
const std::string kLongWithSpaces = Repeat('a', 40) + " " + "bcdef";
// "world " fits behind "Hello ", the word after it does not.
const std::string kWorldAndLongWord = "world " + Repeat('x', 40);

struct AllCase {
  const char* name;
  Lines before;
  Lines after;
};

void PrintTo(const AllCase& c, std::ostream* os) { *os << c.name; }

class RewrapAllTest : public ::testing::TestWithParam<AllCase> {};

TEST_P(RewrapAllTest, GivesTheWrappedLines) {
  Lines lines = GetParam().before;
  talvo::RewrapAll(View(lines));
  EXPECT_EQ(lines, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewrapAllTest,
    ::testing::Values(
        AllCase{"LineWithoutTrailingSpaceKeepsTheNextLineApart", Text({"Fast tool", "for DOS"}),
                Text({"Fast tool", "for DOS"})},
        AllCase{"LineEndingInSpaceTakesTheNextLine", Text({"Fast tool ", "for DOS"}), Text({"Fast tool for DOS"})},
        AllCase{"EmptyLineKeepsTwoBlocksApart", Text({"Alpha beta ", "gamma", "", "Delta ", "epsilon"}),
                Text({"Alpha beta gamma", "", "Delta epsilon"})},
        AllCase{"LeadingSpacesMoveUpBehindASpace", Text({"Tool ", "   for DOS"}), Text({"Tool    for DOS"})},
        AllCase{"LeadingSpacesStayBehindANonSpace", Text({"Tool", "   for DOS"}), Text({"Tool", "   for DOS"})},
        AllCase{"WordLongerThanTheRoomStays", Text({kForty, "abcdef gh"}), Text({kForty, "abcdef gh"})},
        AllCase{"WordExactlyFillingTheRoomMovesUp", Text({kForty, "abcd ef"}), Text({kForty + "abcd ", "ef"})},
        AllCase{"PullingGoesOnWithTheLineAfterAnEmptiedOne", Text({"A ", "b ", "c"}), Text({"A b c"})},
        AllCase{"PullingStopsBehindAWordWithoutSpace", Text({"A ", "b", "c"}), Text({"A b", "c"})},
        AllCase{"LongLineBreaksAfterItsLastSpaceIntoANewLine", Text({kLongWithSpaces, "", "Next"}),
                Text({Repeat('a', 40) + " ", "bcdef", "", "Next"})},
        AllCase{"LongLineWithoutSpacesBreaksAfterColumn45", Text({Repeat('x', 50)}), Text({Repeat('x', 45), "xxxxx"})},
        // The cut falls after the last space within columns 1 to 45: a space in
        // column 45 is the last one that counts, one in column 46 is not.
        AllCase{"SpaceInColumn45IsTheBreakPoint", Text({Repeat('a', 40) + " bbb cd"}),
                Text({Repeat('a', 40) + " bbb ", "cd"})},
        AllCase{"SpaceInColumn46IsPassedOverForAnEarlierOne", Text({Repeat('a', 40) + " bbbb cd"}),
                Text({Repeat('a', 40) + " ", "bbbb cd"})},
        AllCase{"SpaceInColumn46AloneLeavesTheCutAfterColumn45", Text({Repeat('a', 45) + " bcdef"}),
                Text({Repeat('a', 45), " bcdef"})},
        AllCase{"CutOffTextGoesInFrontOfTheNextLineWithNothingBetween", Text({kLongWithSpaces, "gh"}),
                Text({Repeat('a', 40) + " ", "bcdefgh"})},
        AllCase{"BreakingCascadesThroughTheParagraph", Text({kLongWithSpaces, Repeat('c', 38) + " dd"}),
                Text({Repeat('a', 40) + " ", "bcdef" + Repeat('c', 38) + " ", "dd"})},
        AllCase{"LastLineIsCutToTheWidth", Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", Repeat('z', 50)}),
                Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", Repeat('z', 45)})},
        AllCase{"NewLineFromABreakPushesTheOldLastLineOut",
                Text({kLongWithSpaces, "", "3", "4", "5", "6", "7", "8", "9", "ten"}),
                Text({Repeat('a', 40) + " ", "bcdef", "", "3", "4", "5", "6", "7", "8", "9"})},
        AllCase{"PromptAloneIsUnchanged", Text({"Compose your FILE_ID.DIZ/DESC.SDI text here."}),
                Text({"Compose your FILE_ID.DIZ/DESC.SDI text here."})},
        AllCase{"ControlAndHighBytesAreKept", Text({"\x01\t\xb0\xe9 ", "\xff\x7f"}),
                Text({"\x01\t\xb0\xe9 \xff\x7f"})}),
    testing_support::CaseName());

TEST(RewrapFromTest, StopsAtTheEndOfTheParagraphUnlessTheLineIsLong) {
  struct Case {
    Lines before;
    int from;
    Lines after;
  } cases[] = {
      // An empty next line stops it at once.
      {Text({"One ", "", "Three ", "four"}), 0, Text({"One ", "", "Three ", "four"})},
      // Once the pull-up has emptied the rest of the paragraph, the walk goes on from
      // the separator into the block below.
      {Text({"One ", "two", "", "Three ", "four"}), 0, Text({"One two", "", "Three four"})},
      // Starting on the empty separator goes on into the block below.
      {Text({"One ", "", "Three ", "four"}), 1, Text({"One ", "", "Three four"})},
      // A break whose receiving line still fits ends the re-wrap.
      {Text({kLongWithSpaces, "x ", "y"}), 0, Text({Repeat('a', 40) + " ", "bcdefx ", "y"})},
      // Text cut off the last line is lost.
      {Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", kLongWithSpaces}), 9,
       Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", Repeat('a', 40) + " "})},
  };
  for (Case& c : cases) {
    talvo::RewrapFrom(View(c.before), c.from);
    EXPECT_EQ(c.before, c.after);
  }
}

TEST(TextMarkTest, FollowsItsCharacterThroughBreaksAndPullUps) {
  struct Case {
    const char* name;
    Lines text;
    int from;
    TextMark mark;
    int line;
    std::size_t offset;
  } cases[] = {
      {"after the moved word", Text({kLongWithSpaces}), 0, {0, 46, true}, 1, 5},
      {"inside the kept part", Text({kLongWithSpaces}), 0, {0, 10, true}, 0, 10},
      {"at the cut, sticking left", Text({kLongWithSpaces}), 0, {0, 41, true}, 0, 41},
      {"at the cut, sticking right", Text({kLongWithSpaces}), 0, {0, 41, false}, 1, 0},
      {"on the receiving line", Text({kLongWithSpaces, "gh"}), 0, {1, 1, true}, 1, 6},
      {"into the line above", Text({"Hello ", "world foo"}), 0, {1, 3, true}, 0, 9},
      {"after the pulled word, sticking left", Text({"Hello ", kWorldAndLongWord}), 0, {1, 6, true}, 0, 12},
      {"after the pulled word, sticking right", Text({"Hello ", kWorldAndLongWord}), 0, {1, 6, false}, 1, 0},
      {"up over a removed line", Text({"A ", "b ", "c"}), 0, {2, 1, false}, 0, 5},
      {"down with an inserted line", Text({kLongWithSpaces, "", "x"}), 0, {2, 1, true}, 3, 1},
      {"cut off the last line",
       Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", kLongWithSpaces}),
       9,
       {9, 44, true},
       9,
       41},
  };
  for (Case& c : cases) {
    TextMark mark = c.mark;
    talvo::RewrapFrom(View(c.text), c.from, &mark);
    EXPECT_EQ(mark.line, c.line) << c.name;
    EXPECT_EQ(mark.offset, c.offset) << c.name;
  }
}

TEST(LineShiftTest, InsertPushesTheLastLineOutAndRemoveEmptiesIt) {
  Lines lines = Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  talvo::InsertEmptyLine(View(lines), 1);
  EXPECT_EQ(lines, Text({"1", "", "2", "3", "4", "5", "6", "7", "8", "9"}));
  talvo::RemoveLine(View(lines), 0);
  EXPECT_EQ(lines, Text({"", "2", "3", "4", "5", "6", "7", "8", "9", ""}));
}

}  // namespace
