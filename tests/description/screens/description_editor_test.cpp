#include "description/screens/description_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/screens/archive_chooser.h"
#include "archive/screens/options_screen.h"
#include "description/description_text.h"
#include "support/fake_directories.h"
#include "support/headless_fixture.h"
#include "support/scratch_dir.h"
#include "support/screen_matcher.h"
#include "ui/box.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

using testing_support::RowText;
using testing_support::SameAs;
using testing_support::Shows;
namespace key = ui::key;

const std::string kPrompt = "Compose your FILE_ID.DIZ/DESC.SDI text here.";
const std::string kOptionsTitle = "Choose Processing Options for File";

// The editor's screen built from the literal positions and colours of its design.
// `view` holds the lines shown on rows 9 to 17; `mark_row` is the scroll mark's row
// while the field has the focus.
ui::CellScreen ExpectedEditor(const std::vector<std::string>& view, bool field_focused, int mark_row,
                              const std::string& display_name = "TOOLS.ZIP") {
  ui::CellScreen s;
  s.FillAll(178, 15);
  ui::DrawFilledBox(s, {20, 2, 60, 5}, {30, 1});
  s.Write(23, 3, 30, "Enter the FILE_ID.DIZ Text for File");
  s.Write((80 - static_cast<int>(display_name.size())) / 2 + 1, 4, 31, display_name);
  ui::DrawFilledBox(s, {14, 7, 67, 19}, {18, 1});
  ui::DrawFrame(s, {17, 8, 64, 18}, {static_cast<std::uint8_t>(field_focused ? 79 : 78), field_focused ? 2 : 1});
  std::uint8_t text_attr = field_focused ? 31 : 48;
  s.Fill(18, 9, 63, 17, ' ', text_attr);
  for (std::size_t i = 0; i < view.size(); ++i) s.Write(18, 9 + static_cast<int>(i), text_attr, view[i]);
  if (field_focused) {
    s.PutChar(63, 9, 24, 31);
    s.Fill(63, 10, 63, 16, 176, 31);
    s.PutChar(63, mark_row, 8, 31);
    s.PutChar(63, 17, 25, 31);
  }
  std::uint8_t button_attr = field_focused ? 30 : 12;
  ui::DrawFrame(s, {28, 21, 54, 23}, {button_attr, field_focused ? 1 : 5});
  s.Write(29, 22, button_attr, "   F10 to Process File   ");
  s.Write(32, 22, field_focused ? 26 : 9, "F10");
  return s;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int n = from; n <= to; ++n) lines.push_back("Line " + std::to_string(n));
  return lines;
}

class EditorTest : public testing_support::HeadlessTest {
 protected:
  EditorTest() {
    DescriptionText[0] = kPrompt;
    ui::Look().button = {.normal = 7, .hot_normal = 7, .focus = 7, .hot_focus = 7};
  }

  void SetText(const std::vector<std::string>& lines) {
    DescriptionText = {};
    for (std::size_t i = 0; i < lines.size(); ++i) DescriptionText[i] = lines[i];
  }

  // The editor and then the options screen, as a job runs them.
  void EditThenChooseOptions() {
    talvo::DescriptionEditor(DescriptionText, ArchiveName);
    if (auto options = talvo::OptionsScreen(ArchiveName)) Options = *options;
  }

  // Runs the editor and the options screen; true when they returned by themselves.
  bool RunEditor() {
    return RunScript([this] { EditThenChooseOptions(); });
  }

  // Makes /files, holding those archives, the current directory of the chooser.
  void ListArchives(std::initializer_list<const char*> names) {
    directories = {};
    directories.dirs["/"] = {testing_support::Dir("."), testing_support::Dir("files")};
    std::vector<testing_support::FakeEntry>& files = directories.dirs["/files"];
    files = {testing_support::Dir("."), testing_support::Dir("..")};
    for (const char* name : names) files.push_back(testing_support::File(name));
    directories.cwd = "/files";
  }

  // The chooser, on the made-up directory, and then the editor and the options.
  bool RunChooserAndEditor() {
    return RunScript([this] {
      talvo::ChooserOutcome chosen = talvo::ArchiveChooser(directories);
      ArchiveName = chosen.ArchiveName;
      JobCancelled = chosen.JobCancelled;
      EditThenChooseOptions();
    });
  }

  bool OptionsScreenShown() const { return RowText(backend.final_screen(), 4, 24, 57) == kOptionsTitle; }

  testing_support::FakeDirectories directories;
  std::string ArchiveName = "/home/sysop/files/TOOLS.ZIP";
  talvo::DescriptionLines DescriptionText;
  talvo::ProcessingOptions Options;
  bool JobCancelled = false;
};

TEST_F(EditorTest, FirstJobShowsThePromptWithTheFieldFocused) {
  backend.Snapshot();
  ASSERT_FALSE(RunEditor());
  const ui::HeadlessBackend::Frame& frame = backend.snapshots().at(0);
  EXPECT_TRUE(Shows(frame.screen, SameAs(ExpectedEditor({kPrompt}, true, 10))));
  EXPECT_EQ(frame.cursor.col, 18);
  EXPECT_EQ(frame.cursor.row, 9);
  EXPECT_EQ(frame.cursor.shape, ui::CursorShape::Underline);
  EXPECT_TRUE(ui::Pointer().visible);
  EXPECT_EQ(DescriptionText[0], kPrompt);
  EXPECT_EQ(ui::Look().button.normal, 30);
  EXPECT_EQ(ui::Look().button.hot_normal, 26);
  EXPECT_EQ(ui::Look().button.focus, 12);
  EXPECT_EQ(ui::Look().button.hot_focus, 9);
}

// A note stands under the heading box, centred in white on red with a blank on each
// side, before any key and again in every rebuild; the rest of the screen is the
// editor's as a job shows it. One too long for the row is cut with the mark.
TEST_F(EditorTest, ANoteStandsUnderTheHeadingInEveryBuild) {
  const std::string note = "FILE_ID.DIZ cut to fit: line 2 at 45 characters";
  const std::string long_note(90, 'n');
  struct Case {
    std::string note;
    std::string shown;
  } cases[] = {
      {note, " " + note + " "},
      {long_note, " " + std::string(75, 'n') + "\xaf "},
  };
  for (const Case& c : cases) {
    backend.Snapshot().Key(key::kEsc).Snapshot().Key(key::kF10).Key(key::kEsc);
    ASSERT_TRUE(RunScript([&] { talvo::DescriptionEditor(DescriptionText, ArchiveName, c.note); }));
    ui::CellScreen expected = ExpectedEditor({kPrompt}, true, 10);
    expected.Write((80 - static_cast<int>(c.shown.size())) / 2 + 1, 6, 79, c.shown);
    const auto& shots = backend.snapshots();
    ASSERT_GE(shots.size(), 2u);
    EXPECT_TRUE(Shows(shots[shots.size() - 2].screen, SameAs(expected))) << "before any key";
    EXPECT_TRUE(Shows(shots.back().screen, SameAs(expected))) << "rebuilt after Esc";
  }
}

TEST_F(EditorTest, TabFocusesTheButtonAndShiftTabReturns) {
  backend.Key(key::kTab).Snapshot().Key(key::kShiftTab).Snapshot();
  ASSERT_FALSE(RunEditor());
  const auto& shots = backend.snapshots();
  EXPECT_TRUE(Shows(shots.at(0).screen, SameAs(ExpectedEditor({kPrompt}, false, 0))));
  EXPECT_EQ(shots[0].cursor.col, 41);
  EXPECT_EQ(shots[0].cursor.row, 22);
  EXPECT_TRUE(Shows(shots.at(1).screen, SameAs(ExpectedEditor({kPrompt}, true, 10))));
  EXPECT_EQ(shots[1].cursor.col, 18);
}

TEST_F(EditorTest, ScrollMarkFollowsTheCursorLine) {
  SetText(Numbered(1, 10));
  backend.Snapshot();
  for (int i = 0; i < 4; ++i) backend.Key(key::kDown);
  backend.Snapshot();
  for (int i = 0; i < 5; ++i) backend.Key(key::kDown);
  backend.Snapshot();
  ASSERT_FALSE(RunEditor());
  const auto& shots = backend.snapshots();
  EXPECT_TRUE(Shows(shots.at(0).screen, SameAs(ExpectedEditor(Numbered(1, 9), true, 10))));
  EXPECT_TRUE(Shows(shots.at(1).screen, SameAs(ExpectedEditor(Numbered(1, 9), true, 13))));
  EXPECT_TRUE(Shows(shots.at(2).screen, SameAs(ExpectedEditor(Numbered(2, 10), true, 16))));
  EXPECT_EQ(shots[2].cursor.row, 17);
}

TEST_F(EditorTest, EscRebuildsTheScreenWithNewObjects) {
  SetText({"Fast tool ", "for DOS"});
  backend.Keys({key::kDown, key::kIns}).Text("XY").Key(key::kEsc).Snapshot().Text("Z").Key(key::kF10);
  ASSERT_FALSE(RunEditor());
  // The re-wrap ran before the first screen; the rebuilt field starts at line 1 in
  // overwrite mode, so Z replaces the first character.
  const ui::HeadlessBackend::Frame& rebuilt = backend.snapshots().at(0);
  EXPECT_TRUE(Shows(rebuilt.screen, SameAs(ExpectedEditor({"Fast tool for DOS"}, true, 10))));
  EXPECT_EQ(rebuilt.cursor.col, 18);
  EXPECT_EQ(rebuilt.cursor.row, 9);
  EXPECT_EQ(rebuilt.cursor.shape, ui::CursorShape::Underline);
  EXPECT_EQ(DescriptionText[0], "Zast tool for DOS");
  EXPECT_EQ(DescriptionText[1], "");
  EXPECT_TRUE(OptionsScreenShown());
}

TEST_F(EditorTest, TypingOnTheCursorLineIsKeptUnlessTheFormEndsByEscape) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string line1;
    bool options_ran;
  } cases[] = {
      {"Esc drops it", {'N', 'e', 'w', key::kEsc}, kPrompt, false},
      {"Down stores it", {'N', 'e', 'w', key::kDown, key::kEsc}, "Newpose your FILE_ID.DIZ/DESC.SDI text here.", false},
      {"F10 stores it", {'N', 'e', 'w', key::kF10}, "Newpose your FILE_ID.DIZ/DESC.SDI text here.", true},
      {"Enter on the button",
       {'N', 'e', 'w', key::kTab, key::kEnter},
       "Newpose your FILE_ID.DIZ/DESC.SDI text here.",
       true},
  };
  for (const Case& c : cases) {
    DescriptionText = {};
    DescriptionText[0] = kPrompt;
    for (int k : c.keys) backend.Key(k);
    ASSERT_FALSE(RunEditor());
    EXPECT_EQ(DescriptionText[0], c.line1) << c.name;
    EXPECT_EQ(OptionsScreenShown(), c.options_ran) << c.name;
  }
}

TEST_F(EditorTest, ArchiveNameIsShownDecodedAndCutInsideItsBox) {
  struct Case {
    std::string archive_name;
    std::string shown;
  } cases[] = {
      {"/home/sysop/files/README", "README."},
      {"/home/sysop/files/\xc3\x9c"
       "ber-Tools.zip",
       "\x9a"
       "ber-Tools.zip"},
      {"/home/sysop/files/" + std::string(60, 'A') + ".zip", std::string(38, 'A') + "\xaf"},
      {"/home/sysop/files/wide\xe4\xb8\xad\xe6\x96\x87.zip", "wide??.zip"},
      {"/home/sysop/files/\xf0\x9f\x98\x80\xc3\xa9.zip", "?\x82.zip"},
      {"/home/sysop/files/\xff\xfe\xe6\x96.zip", "\xff\xfe\xe6\x96.zip"},
      {"/home/sysop/files/" + Repeated("\xe4\xb8\xad", 40) + ".zip", std::string(38, '?') + "\xaf"},
      {"/home/sysop/files/" + Repeated("\xe4\xb8\xad", 35) + ".zip", std::string(35, '?') + ".zip"},
  };
  for (const Case& c : cases) {
    ArchiveName = c.archive_name;
    backend.Snapshot();
    ASSERT_FALSE(RunEditor());
    const ui::CellScreen& s = backend.snapshots().back().screen;
    EXPECT_TRUE(Shows(s, SameAs(ExpectedEditor({kPrompt}, true, 10, c.shown)))) << c.shown;
  }
}

// The chooser ends on the first press of a double click on an archive; the second
// press, on the same cell, finds the editor's text rows (rows 10 to 16) under it and
// must not move the cursor away from line 1, column 1. A press that is no second
// press of that double click (another cell, later than 400 ms, a third press) is a
// click of its own in the editor.
TEST_F(EditorTest, DoubleClickThatChoseTheArchiveLeavesTheCursorOnLineOne) {
  struct Press {
    int col, row, wait_before;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;  // the first one chooses
    std::string chosen;
    int cursor_row;  // where the editor's cursor stands afterwards
  } cases[] = {
      {"double click on the first row", {{20, 10, 0}, {20, 10, 100}}, "G.ZIP", 9},
      {"double click on the third row", {{20, 12, 0}, {20, 12, 100}}, "E.ZIP", 9},
      {"double click on the last row, at the cell's end", {{30, 16, 0}, {30, 16, 400}}, "A.ZIP", 9},
      {"double click where the field's frame stands", {{17, 14, 0}, {17, 14, 100}}, "C.ZIP", 9},
      {"second press on another cell", {{20, 12, 0}, {21, 12, 100}}, "E.ZIP", 12},
      {"second press after 400 ms", {{20, 12, 0}, {20, 12, 401}}, "E.ZIP", 12},
      {"a third press", {{20, 12, 0}, {20, 12, 100}, {20, 13, 100}}, "E.ZIP", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListArchives({"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP", "F.ZIP", "G.ZIP"});
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    DescriptionText = {};
    DescriptionText[0] = kPrompt;
    for (const Press& p : c.presses) backend.Wait(p.wait_before).Press(p.col, p.row).Release(p.col, p.row);
    backend.Snapshot().Text("X").Key(key::kF10).Key(key::kEsc);
    ASSERT_TRUE(RunChooserAndEditor());
    EXPECT_FALSE(JobCancelled);
    EXPECT_EQ(ArchiveName, "/files/" + c.chosen);
    const ui::HeadlessBackend::Frame& frame = backend.snapshots().at(0);
    EXPECT_EQ(frame.cursor.row, c.cursor_row);
    if (c.cursor_row == 9) {
      EXPECT_TRUE(Shows(frame.screen, SameAs(ExpectedEditor({kPrompt}, true, 10, c.chosen))));
      EXPECT_EQ(frame.cursor.col, 18);
      EXPECT_EQ(DescriptionText[0], "X" + kPrompt.substr(1));
    } else {
      EXPECT_EQ(DescriptionText[0], kPrompt);
    }
  }
}

// The pair of presses that chose the archive is over: the presses made in the
// editor afterwards, a double click of its own included, are applied.
TEST_F(EditorTest, ClicksInTheEditorAfterTheChooserAreApplied) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> editor_presses;
    int cursor_row;
  } cases[] = {
      {"a double click in the editor", {{20, 14}, {20, 14}}, 14},
      {"a double click in the editor on the chosen cell", {{20, 12}, {20, 12}}, 12},
      {"a single click elsewhere", {{25, 15}}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListArchives({"C.ZIP", "D.ZIP", "E.ZIP"});
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    backend.Click(20, 10).Wait(100).Click(20, 10).Wait(500);  // E.ZIP, row 10
    for (auto [col, row] : c.editor_presses) backend.Wait(100).Click(col, row);
    backend.Snapshot();
    EXPECT_FALSE(RunChooserAndEditor());
    EXPECT_EQ(ArchiveName, "/files/E.ZIP");
    EXPECT_EQ(backend.snapshots().at(0).cursor.row, c.cursor_row);
  }
}

// The button "F10 to Process File" and the options screen's "Process Options" both
// stand on row 22: a double click on the first opens the options screen, and its
// second press must not finish that screen too.
TEST_F(EditorTest, DoubleClickOnTheButtonOpensTheOptionsScreenOnly) {
  struct Case {
    const char* name;
    std::vector<int> waits;  // before each click on (40, 22)
    bool finished;
  } cases[] = {
      {"a double click", {0, 100}, false},
      {"a double click, then a click of its own", {0, 100, 500}, true},
      {"two clicks 401 ms apart", {0, 401}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    Options.MakeDiz = false;
    for (int wait : c.waits) backend.Wait(wait).Click(40, 22);
    EXPECT_EQ(RunEditor(), c.finished);
    if (!c.finished) {
      EXPECT_TRUE(OptionsScreenShown());  // waiting for its keys
    }
    EXPECT_EQ(Options.MakeDiz, c.finished);
  }
}

}  // namespace
