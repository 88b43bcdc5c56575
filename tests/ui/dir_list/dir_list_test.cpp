#include "ui/dir_list/dir_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "support/case_table.h"
#include "support/fake_directories.h"
#include "support/headless_fixture.h"
#include "support/hook_backend.h"
#include "support/screen_matcher.h"
#include "ui/dir_list/dir_list_entries.h"
#include "ui/dir_list/dir_list_message.h"
#include "ui/dir_list/dir_list_position.h"
#include "ui/keys.h"
#include "ui/scroll_bar.h"

namespace {

using testing_support::Dir;
using testing_support::FakeDirectories;
using testing_support::File;
using testing_support::HeadlessTest;
using testing_support::RowAttrs;
using testing_support::RowText;
namespace key = ui::key;

constexpr std::int64_t kStamp = 1700000000;  // Tue 2023-11-14 22:13:20 UTC

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

void UseUtc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

using testing_support::ListingOf;
using testing_support::Names;

TEST(MaskTest, MatchesDosWildcardsInAnyCase) {
  const testing_support::TestCase<const char*, bool> cases[] = {
      {"UPLOAD.ZIP", true}, {"upload.zip", true}, {"a.Zip", true}, {".zip", true},  {"x.tar.zip", true},
      {"zip", false},       {"a.zipx", false},    {"a.zi", false}, {"a_zip", false}};
  testing_support::ExpectEachRow(cases, [](const char* name) { return ui::MatchesMask(name, "*.ZIP"); });
  EXPECT_TRUE(ui::MatchesMask("AB.ZIP", "?B.*"));
  EXPECT_FALSE(ui::MatchesMask("ABC.ZIP", "?B.*"));
  EXPECT_TRUE(ui::MatchesMask("*.zip", "\\*.ZIP") == false);
}

TEST(SortTest, NamesRunFromZToAByFirstPartThenRest) {
  os::Listing entries;
  for (const char* name : {"A.ZIP", "..", "B.ZIP", "SUB", "AB.ZIP", "A.B", "A", "a.zip", "A.ZIPX"})
    entries.Add(name, false, true);
  ui::SortByNameDescending(entries);
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"a.zip", "SUB", "B.ZIP", "AB.ZIP", "A.ZIPX", "A.ZIP", "A.B", "A", ".."}));
}

TEST(SortTest, HighBytesCompareAboveAscii) {
  os::Listing entries = ListingOf({File("z.zip"), File("\xC3\xA9.zip"), File("~.zip")});
  ui::SortByNameDescending(entries);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"\xC3\xA9.zip", "~.zip", "z.zip"}));
}

TEST(SelectTest, PlainDirectoriesFirstThenMatchingFilesInReadingOrder) {
  auto pipe = File("pipe.zip");
  pipe.regular = false;
  auto link_to_dir = Dir("linked");
  struct Case {
    std::string directory;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"/files/", {"..", "b-dir", "linked", "x.zip", "z.ZIP", ".hidden.zip", "A.zip"}},
      {"/", {"b-dir", "linked", "x.zip", "z.ZIP", ".hidden.zip", "A.zip"}},
  };
  for (const Case& c : cases) {
    os::Listing read = ListingOf({Dir("."), File("z.ZIP"), Dir(".."), Dir(".git"), File("notes.txt"),
                                  File(".hidden.zip"), Dir("b-dir"), pipe, File("A.zip"), link_to_dir, Dir("x.zip")});
    ui::SelectEntries(read, c.directory, "*.ZIP");
    EXPECT_EQ(Names(read), c.expected) << c.directory;
  }
}

TEST(SizeColumnTest, RightAlignedInEightOrInUnits) {
  struct Case {
    std::uint64_t size;
    const char* text;
  };
  const Case cases[] = {{0, "       0"},
                        {99999999, "99999999"},
                        {100000000, "  97656K"},
                        {std::uint64_t{20} << 30, "  20480M"},
                        {std::uint64_t{3} << 50, "3145728G"},
                        {UINT64_MAX, "16383P"}};
  for (const Case& c : cases)
    EXPECT_EQ(ui::SizeColumn(c.size),
              std::string(8 - std::min<std::size_t>(8, std::string(c.text).size()), ' ') + c.text)
        << c.size;
}

TEST(EntryDetailsTest, FortyFourCharactersInTheDosLayout) {
  UseUtc();
  auto file = [](std::string name, std::int64_t at, bool ro) { return File(std::move(name), 1234, at, ro); };
  const std::int64_t midnight = 1699920000;  // 2023-11-14 00:00 UTC
  auto read_only_dir = Dir("SUB", kStamp);
  read_only_dir.info.read_only = true;
  struct Case {
    testing_support::FakeEntry entry;
    std::string line;
  };
  const Case cases[] = {
      {file("UPLOAD.ZIP", kStamp, false), "UPLOAD.ZIP      1234 Nov 14,2023 10:13p     "},
      {file("A.ZIP", midnight + 5 * 60, true), "A.ZIP           1234 Nov 14,2023 12:05a R   "},
      {file(".B.ZIP", midnight + 12 * 3600, false), ".B.ZIP          1234 Nov 14,2023 12:00p  H  "},
      {file(".C.ZIP", midnight + 9 * 3600 + 7 * 60, true), ".C.ZIP          1234 Nov 14,2023  9:07a RH  "},
      {file("D.ZIP", midnight + 23 * 3600 + 59 * 60, false), "D.ZIP           1234 Nov 14,2023 11:59p     "},
      {file("a-very-long-name.zip", kStamp, false), "a-very-long\xAF    1234 Nov 14,2023 10:13p     "},
      {file("wide\xE4\xB8\xAD\xE6\x96\x87.zip", kStamp, false), "wide??.zip      1234 Nov 14,2023 10:13p     "},
      {file("\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD.zip", kStamp, false),
       "????.zip        1234 Nov 14,2023 10:13p     "},
      {file(Repeated("\xE4\xB8\xAD", 8) + ".zip", kStamp, false),
       std::string(8, '?') + ".zip    1234 Nov 14,2023 10:13p     "},
      {file(Repeated("\xE4\xB8\xAD", 9) + ".zip", kStamp, false),
       std::string(9, '?') + ".z\xAF    1234 Nov 14,2023 10:13p     "},
      {read_only_dir, "SUB            <DIR> Nov 14,2023 10:13p     "},
  };
  for (const Case& c : cases) {
    os::Listing one = ListingOf({c.entry});
    std::string line = ui::EntryDetails(c.entry.name, one.entries()[0], c.entry.info);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 44u);
  }
}

TEST(ScrollMarkTest, PositionOnTheTrack) {
  struct Case {
    int current, total, track, mark;
  };
  const Case cases[] = {{1, 100, 7, 0},   {2, 100, 7, 0}, {50, 100, 7, 3},  {99, 100, 7, 6},
                        {100, 100, 7, 6}, {1, 1, 47, 0},  {22, 40, 47, 25}, {15, 15, 47, 46}};
  for (const Case& c : cases)
    EXPECT_EQ(ui::ScrollMark(c.current, c.total, c.track), c.mark) << c.current << "/" << c.total;
}

TEST(MoveTest, KeysMoveTheHighlightAndTheView) {
  struct Case {
    int key, count;
    ui::ListPosition from, to;
  };
  const Case cases[] = {
      {key::kDown, 40, {0, 0}, {0, 1}},        {key::kDown, 40, {0, 6}, {0, 7}},
      {key::kDown, 40, {0, 20}, {1, 20}},      {key::kDown, 5, {0, 4}, {0, 4}},
      {key::kUp, 40, {3, 0}, {2, 0}},          {key::kUp, 40, {0, 0}, {0, 0}},
      {key::kUp, 40, {0, 7}, {0, 6}},          {key::kLeft, 40, {0, 9}, {0, 2}},
      {key::kPgUp, 40, {10, 3}, {3, 3}},       {key::kLeft, 40, {5, 3}, {0, 0}},
      {key::kRight, 40, {0, 3}, {0, 10}},      {key::kPgDn, 12, {0, 8}, {0, 11}},
      {key::kRight, 40, {0, 16}, {7, 16}},     {key::kRight, 40, {14, 16}, {21, 16}},
      {key::kRight, 40, {18, 20}, {25, 14}},   {key::kRight, 20, {0, 15}, {0, 19}},
      {key::kHome, 40, {12, 17}, {0, 3}},      {key::kHome, 2, {0, 1}, {0, 1}},
      {key::kEnd, 40, {0, 0}, {19, 20}},       {key::kEnd, 9, {0, 0}, {0, 8}},
      {key::kCtrlPgUp, 40, {12, 5}, {0, 0}},   {key::kCtrlPgDn, 40, {0, 0}, {39, 0}},
      {key::kCtrlPgDn, 40, {25, 2}, {25, 14}}, {key::kF5, 40, {4, 4}, {4, 4}},
  };
  for (const Case& c : cases) {
    ui::ListPosition got = ui::MovedBy(c.key, c.from, c.count);
    EXPECT_EQ(got, c.to) << "key " << c.key << " from " << c.from.top << "," << c.from.cell;
  }
}

// ---- the list on screen --------------------------------------------------------

ui::WindowLook ChooserLook() {
  ui::WindowLook look;
  look.frame_style = 3;
  look.border = 14;
  look.body = 31;
  look.title = 116;
  look.icons = 4;
  return look;
}

class DirListTest : public HeadlessTest {
 protected:
  DirListTest() {
    UseUtc();
    std::vector<testing_support::FakeEntry> files{Dir("."), Dir(".."), Dir("SUB")};
    for (int i = 1; i <= 30; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.ZIP", i);
      files.push_back(File(name, static_cast<std::uint64_t>(i) * 1000, kStamp));
    }
    fake.dirs["/files"] = files;
    fake.dirs["/files/SUB"] = {Dir("."), Dir(".."), File("Y.ZIP", 7, kStamp), Dir("DEEP"), File("A.ZIP", 9, kStamp)};
    fake.dirs["/files/SUB/DEEP"] = {Dir("."), Dir("..")};
    fake.cwd = "/files";
  }

  std::optional<ui::DirListEnd> RunList() {
    std::optional<ui::DirListEnd> end;
    list.ReadCurrentDirectory();
    list.SortByName();
    RunScript([&] { end = list.Run(); });
    return end;
  }

  FakeDirectories fake;
  ui::DirList list{fake, "*.ZIP", ChooserLook(), ui::DirListColours{}};
};

// Sorted: SUB, F30 ... F01, "..": 32 entries.
std::string CellName(int index) {
  if (index == 0) return "SUB";
  if (index == 31) return "..";
  int number = 31 - index;
  return "F" + std::to_string(number / 10) + std::to_string(number % 10) + ".ZIP";
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Rows 10 to 16 as they must show with `top` in cell 1 and `cell` highlighted.
void ExpectCells(const ui::CellScreen& s, int top, int cell, int count) {
  for (int row = 0; row < 7; ++row) {
    std::string text;
    std::vector<std::uint8_t> attrs;
    for (int column = 0; column < 4; ++column) {
      int k = column * 7 + row;
      int index = top + k;
      std::size_t width = column < 3 ? 15 : 4;
      std::string name = index < count ? CellName(index) : "";
      text += Padded(name, 15).substr(0, width);
      std::uint8_t attr = index >= count ? 31 : k == cell ? 79 : name == "SUB" || name == ".." ? 23 : 31;
      attrs.insert(attrs.end(), width, attr);
    }
    EXPECT_EQ(RowText(s, 10 + row, 16, 64), text) << "row " << 10 + row;
    EXPECT_EQ(RowAttrs(s, 10 + row, 16, 64), attrs) << "row " << 10 + row;
  }
}

// Both scroll bars in the border colour with the mark where it must stand.
void ExpectScrollBars(const ui::CellScreen& s, int vertical_mark_row, int horizontal_mark_col) {
  std::string vertical;
  for (int row = 10; row <= 18; ++row) vertical.push_back(static_cast<char>(s.at(65, row).ch));
  std::string expected_v = "\x18" + std::string(7, '\xB0') + "\x19";
  expected_v[static_cast<std::size_t>(vertical_mark_row - 10)] = '\x08';
  EXPECT_EQ(vertical, expected_v);
  std::string expected_h = "\x1B" + std::string(47, '\xB0') + "\x1A";
  expected_h[static_cast<std::size_t>(horizontal_mark_col - 16)] = '\x08';
  EXPECT_EQ(RowText(s, 19, 16, 64), expected_h);
  for (int row = 10; row <= 18; ++row) EXPECT_EQ(s.at(65, row).attr, 14);
  EXPECT_EQ(RowAttrs(s, 19, 16, 64), testing_support::Attrs(49, 14));
}

std::string MessageRow(const std::string& details) {
  return Padded(std::string((49 - details.size()) / 2, ' ') + details, 49);
}

TEST_F(DirListTest, FirstFrameCellForCell) {
  ui::Screen().FillAll(178, 15);
  backend.Snapshot().Key(key::kEsc);
  EXPECT_EQ(RunList(), ui::DirListEnd::CancelledByEsc);
  ASSERT_EQ(backend.snapshots().size(), 1u);
  const ui::CellScreen& s = backend.snapshots()[0].screen;
  // Frame style 3 in 14; title centred between columns 16 and 60.
  std::string title = "/files/*.ZIP";
  std::string top = "\xD6" + std::string(49, '\xC4') + "\xB7";
  top.replace(1 + (45 - title.size()) / 2, title.size(), title);
  EXPECT_EQ(RowText(s, 9, 15, 65), top);
  EXPECT_EQ(s.at(15, 9).attr, 14);
  EXPECT_EQ(s.at(16 + (45 - 12) / 2, 9).attr, 116);
  EXPECT_EQ(s.at(15, 12).ch, 186);
  EXPECT_EQ(s.at(15, 19).ch, 211);
  EXPECT_EQ(s.at(65, 19).ch, 189);
  ExpectCells(s, 0, 0, 32);
  EXPECT_EQ(RowText(s, 17, 16, 64), std::string(49, '\xC4'));
  EXPECT_EQ(RowAttrs(s, 17, 16, 64), testing_support::Attrs(49, 14));
  EXPECT_EQ(RowText(s, 18, 16, 64), MessageRow("SUB            <DIR> Jan 01,1970 12:00a     "));
  EXPECT_EQ(RowAttrs(s, 18, 16, 64), testing_support::Attrs(49, 116));
  ExpectScrollBars(s, 11, 17);
  // Shadow: 2 columns right, 1 row below, attribute 7 over the characters under it.
  EXPECT_TRUE(Shows(s, testing_support::AttrBlock(66, 10, 67, 20, 7)));
  EXPECT_TRUE(Shows(s, testing_support::AttrBlock(17, 20, 67, 20, 7)));
  EXPECT_EQ(s.at(66, 10).ch, 178);
  EXPECT_EQ(s.at(16, 20).attr, 15);
  EXPECT_EQ(backend.snapshots()[0].cursor.shape, ui::CursorShape::Hidden);
  // Removed: the screen under it is back.
  EXPECT_TRUE(Shows(ui::Screen(), testing_support::CharBlock(1, 1, 80, 25, 178)));
  EXPECT_TRUE(Shows(ui::Screen(), testing_support::AttrBlock(1, 1, 80, 25, 15)));
}

TEST_F(DirListTest, MovesShowTheHighlightMessageAndScrollBars) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int top, cell;
  };
  std::vector<int> to_21(20, key::kDown);
  auto with = [&](std::vector<int> keys, std::vector<int> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  const Case cases[] = {
      {"Down to cell 21", to_21, 0, 20},
      {"Down from cell 21", with(to_21, {key::kDown}), 1, 20},
      {"Right from the third column", with({key::kRight, key::kRight}, {key::kRight}), 7, 14},
      {"Ctrl+PgDn", {key::kCtrlPgDn}, 31, 0},
      {"Home", with(to_21, {key::kDown, key::kDown, key::kUp, key::kUp, key::kUp, key::kUp, key::kUp, key::kHome}), 0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    fake.cwd = "/files";
    for (int k : c.keys) backend.Key(k);
    backend.Snapshot().Key(key::kEsc);
    RunList();
    ASSERT_EQ(backend.snapshots().size(), 1u);
    const ui::CellScreen& s = backend.snapshots()[0].screen;
    ExpectCells(s, c.top, c.cell, 32);
    int current = c.top + c.cell + 1;
    int v = current == 1 ? 0 : current >= 32 ? 6 : current * 7 / 32;
    int h = current == 1 ? 0 : current >= 32 ? 46 : current * 47 / 32;
    ExpectScrollBars(s, 11 + v, 17 + h);
    std::string name = CellName(current - 1);
    std::string details = name == ".." ? "..             <DIR> Jan 01,1970 12:00a     "
                                       : Padded(name, 12) +
                                             ui::SizeColumn(static_cast<std::uint64_t>(31 - (current - 1)) * 1000) +
                                             " Nov 14,2023 10:13p     ";
    if (name == "SUB") details = "SUB            <DIR> Jan 01,1970 12:00a     ";
    EXPECT_EQ(RowText(s, 18, 16, 64), MessageRow(details));
  }
}

TEST_F(DirListTest, EnteringADirectoryListsItUnsortedAndRetitles) {
  backend.Key(key::kEnter).Snapshot().Key(key::kF10);  // SUB is first
  EXPECT_EQ(RunList(), ui::DirListEnd::CancelledByF10);
  EXPECT_EQ(fake.cwd, "/files/SUB");
  EXPECT_EQ(list.directory(), "/files/SUB/");
  EXPECT_EQ(Names(list.entries()), (std::vector<std::string>{"..", "DEEP", "Y.ZIP", "A.ZIP"}));
  const ui::CellScreen& s = backend.snapshots()[0].screen;
  EXPECT_EQ(RowText(s, 9, 16 + (45 - 16) / 2, 16 + (45 - 16) / 2 + 15), "/files/SUB/*.ZIP");
  EXPECT_EQ(s.at(16, 9).ch, 196);  // the old, longer title is gone
  EXPECT_EQ(RowText(s, 10, 16, 30), Padded("..", 15));
  EXPECT_EQ(s.at(16, 10).attr, 79);
}

TEST_F(DirListTest, ADirectoryWithoutArchivesShowsOnlyItsDirectories) {
  fake.cwd = "/files/SUB/DEEP";
  backend.Snapshot().Key(key::kEsc);
  RunList();
  EXPECT_EQ(Names(list.entries()), std::vector<std::string>{".."});
  EXPECT_FALSE(list.placeholder());
}

TEST_F(DirListTest, PlaceholderCannotBeChosen) {
  fake.dirs["/"] = {Dir("."), Dir(".."), File("readme.txt")};
  fake.cwd = "/";
  backend.Key(key::kEnter).Click(20, 10).Snapshot().Key(key::kEsc);
  EXPECT_EQ(RunList(), ui::DirListEnd::CancelledByEsc);
  ASSERT_TRUE(list.placeholder());
  EXPECT_EQ(Names(list.entries()), std::vector<std::string>{"No Files"});
  EXPECT_EQ(backend.bells(), 2);
  const ui::CellScreen& s = backend.snapshots()[0].screen;
  EXPECT_EQ(RowText(s, 10, 16, 30), Padded("No Files", 15));
  EXPECT_EQ(s.at(16, 10).attr, 79);
  EXPECT_EQ(RowText(s, 18, 16, 64), MessageRow("No matching files found"));
  EXPECT_EQ(RowText(s, 9, 16 + (45 - 6) / 2, 16 + (45 - 6) / 2 + 5), "/*.ZIP");
}

TEST_F(DirListTest, ADirectoryThatCannotBeEnteredBeepsAndTheListStays) {
  fake.unreadable.insert("/files/SUB");
  backend.Key(key::kEnter).Snapshot().Key(key::kEsc);
  EXPECT_EQ(RunList(), ui::DirListEnd::CancelledByEsc);
  EXPECT_EQ(backend.bells(), 1);
  EXPECT_EQ(fake.cwd, "/files");
  EXPECT_EQ(list.directory(), "/files/");
  EXPECT_EQ(list.entries().size(), 32u);
}

TEST_F(DirListTest, ClicksChooseFilesAndEnterDirectories) {
  // F30.ZIP stands in cell 2 (row 11), SUB in cell 1.
  backend.Click(20, 11);
  EXPECT_EQ(RunList(), ui::DirListEnd::Chosen);
  EXPECT_EQ(list.highlighted_name(), "F30.ZIP");

  backend = ui::HeadlessBackend();
  ui::ResetToolkit();
  // The partial column and the divider row do nothing; then cell 14 (column 2,
  // row 16) holds F18.ZIP.
  backend.Click(61, 10).Click(20, 17).Click(40, 16);
  EXPECT_EQ(RunList(), ui::DirListEnd::Chosen);
  EXPECT_EQ(list.highlighted_name(), "F18.ZIP");
}

TEST_F(DirListTest, DoubleClickOnADirectoryEntersItOnce) {
  // The press enters SUB; the second press of the double click lands on the new
  // listing's second cell (DEEP) and is not applied.
  backend.Click(20, 10).Click(20, 10).Snapshot().Key(key::kEsc);
  EXPECT_EQ(RunList(), ui::DirListEnd::CancelledByEsc);
  EXPECT_EQ(list.directory(), "/files/SUB/");
  EXPECT_EQ(list.position().current(), 0);
}

TEST_F(DirListTest, DoubleClickOnAFileChoosesIt) {
  testing_support::HookBackend raw;
  ui::SetBackend(&raw);
  raw.raw.push_back({key::kDoubleClick, 35, 12});  // cell 10: F22.ZIP
  std::optional<ui::DirListEnd> end;
  list.ReadCurrentDirectory();
  list.SortByName();
  ASSERT_TRUE(RunScript([&] { end = list.Run(); }));
  EXPECT_EQ(end, ui::DirListEnd::ChosenByDoubleClick);
  EXPECT_EQ(list.highlighted_name(), "F22.ZIP");
}

TEST_F(DirListTest, ScrollBarArrowsAndTracksMoveTheHighlight) {
  struct Case {
    int col, row;
    ui::ListPosition to;
  };
  const Case cases[] = {{65, 18, {0, 1}}, {64, 19, {0, 7}}, {65, 17, {0, 7}},
                        {40, 19, {0, 7}}, {65, 10, {0, 0}}, {16, 19, {0, 0}}};
  for (const Case& c : cases) {
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    backend.Click(c.col, c.row).Key(key::kEsc);
    RunList();
    EXPECT_EQ(list.position(), c.to) << c.col << "," << c.row;
  }
}

TEST_F(DirListTest, HostileNamesShowAsGlyphsCutWithAMark) {
  fake.dirs["/files"] = {Dir(".."), File("\x1b]2;PWNED\x07.zip"), File("a very long name; rm -rf.zip"),
                         File("caf\xC3\xA9.zip")};
  backend.Snapshot().Key(key::kEnter);
  list.ReadCurrentDirectory();
  RunScript([&] { list.Run(); });
  const ui::CellScreen& s = backend.snapshots()[0].screen;
  EXPECT_EQ(RowText(s, 11, 16, 30), "\x1b]2;PWNED\x07.zip ");
  EXPECT_EQ(RowText(s, 12, 16, 30), "a very long na\xAF");
  EXPECT_EQ(RowText(s, 13, 16, 30), Padded("caf\x82.zip", 15));
  EXPECT_EQ(list.highlighted_name(), "..");
}

}  // namespace

namespace {

// Each character that code page 437 lacks takes one cell, shown as "?", in the
// title, the entries' cells and the message line; bytes that are not UTF-8 show
// as their own glyphs. Cells and cuts count those cells.
TEST_F(DirListTest, NamesOutsideTheCodePageShowOneQuestionMarkPerCharacter) {
  const std::string zhong = "\xE4\xB8\xAD", wen = "\xE6\x96\x87";
  const std::string sixteen = Repeated(zhong, 16);
  const std::string dir = "/files/" + zhong + wen;
  fake.dirs[dir] = {Dir(".."), File("wide" + zhong + wen + ".zip", 2048, kStamp), File(sixteen + ".zip", 7, kStamp),
                    File("\xF0\x9F\x98\x80\xFF.zip", 9, kStamp)};
  fake.cwd = dir;
  backend.Key(key::kDown).Snapshot().Key(key::kEsc);
  list.ReadCurrentDirectory();
  ASSERT_TRUE(RunScript([&] { list.Run(); }));
  const ui::CellScreen& s = backend.snapshots().at(0).screen;
  const std::string title =
      "/files/?"
      "?/*.ZIP";
  std::string top = "\xD6" + std::string(49, '\xC4') + "\xB7";
  top.replace(1 + (45 - title.size()) / 2, title.size(), title);
  EXPECT_EQ(RowText(s, 9, 15, 65), top);
  std::vector<std::uint8_t> top_attrs = testing_support::Attrs(51, 14);
  std::fill_n(top_attrs.begin() + 1 + static_cast<std::ptrdiff_t>((45 - title.size()) / 2), title.size(), 116);
  EXPECT_EQ(RowAttrs(s, 9, 15, 65), top_attrs);
  struct Row {
    std::string cell;
    std::uint8_t attr;
  } rows[] = {
      {Padded("..", 15), 23},
      {Padded("wide?"
              "?.zip",
              15),
       79},
      {std::string(14, '?') + "\xAF", 31},
      {Padded("?\xFF.zip", 15), 31},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RowText(s, 10 + i, 16, 30), rows[i].cell) << "row " << 10 + i;
    EXPECT_EQ(RowAttrs(s, 10 + i, 16, 30), testing_support::Attrs(15, rows[i].attr)) << "row " << 10 + i;
  }
  EXPECT_EQ(RowText(s, 18, 16, 64), MessageRow("wide??.zip      2048 Nov 14,2023 10:13p     "));
  EXPECT_EQ(RowAttrs(s, 18, 16, 64), testing_support::Attrs(49, 116));
  EXPECT_EQ(list.highlighted_name(), "wide" + zhong + wen + ".zip");
}

TEST_F(DirListTest, ALongTitleIsCutToFortyThreeWithAMark) {
  std::string deep = "/files/" + std::string(40, 'd');
  fake.dirs[deep] = {Dir(".."), File("X.ZIP")};
  fake.cwd = deep;
  backend.Snapshot().Key(key::kEsc);
  RunList();
  std::string title = (deep + "/*.ZIP").substr(0, 42) + "\xAF";
  EXPECT_EQ(RowText(backend.snapshots()[0].screen, 9, 17, 59), title);
  EXPECT_EQ(backend.snapshots()[0].screen.at(16, 9).ch, 196);
  EXPECT_EQ(backend.snapshots()[0].screen.at(60, 9).ch, 196);
  EXPECT_EQ(list.directory(), deep + "/");
}

}  // namespace
