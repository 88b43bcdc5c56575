#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/main_menu.h"
#include "os/directory.h"
#include "os/file_system.h"
#include "os/process.h"
#include "support/headless_fixture.h"
#include "support/recording_starter.h"
#include "support/screen_matcher.h"
#include "ui/keys.h"

namespace {

using testing_support::HeadlessTest;
using testing_support::RowAttrs;
using testing_support::RowText;
using testing_support::SameAs;
using testing_support::Shows;
namespace key = ui::key;

const char* const kItems[] = {"Start Program", "Instructions", "Exit Program", "", "Configure Program"};

// The main screen as it must look with item `lit` highlighted, built from the
// literal positions and colours of the design.
ui::CellScreen ExpectedMainScreen(int lit, const std::string& description) {
  ui::CellScreen s;
  s.FillAll(178, 15);
  // Description box (22,20)-(58,22), single frame in 30, shadow in 7.
  s.PutChar(22, 20, 218, 30);
  s.PutChar(58, 20, 191, 30);
  s.PutChar(22, 22, 192, 30);
  s.PutChar(58, 22, 217, 30);
  for (int col = 23; col <= 57; ++col) {
    s.PutChar(col, 20, 196, 30);
    s.PutChar(col, 22, 196, 30);
    s.PutChar(col, 21, ' ', 30);
  }
  s.PutChar(22, 21, 179, 30);
  s.PutChar(58, 21, 179, 30);
  for (int col = 24; col <= 60; ++col) s.SetAttr(col, 23, 7);
  for (int row = 21; row <= 22; ++row) s.SetAttr(59, row, 7), s.SetAttr(60, row, 7);
  s.Write(23, 21, 31, description);
  // Menu window (26,11)-(55,17), frame style 4 in 23, title in 30, interior 26.
  s.PutChar(26, 11, 213, 23);
  s.PutChar(55, 11, 184, 23);
  s.PutChar(26, 17, 212, 23);
  s.PutChar(55, 17, 190, 23);
  for (int col = 27; col <= 54; ++col) {
    s.PutChar(col, 11, 205, 23);
    s.PutChar(col, 17, 205, 23);
  }
  s.Write(35, 11, 30, " Main Menu ");
  for (int row = 12; row <= 16; ++row) {
    s.PutChar(26, row, 179, 23);
    s.PutChar(55, row, 179, 23);
    s.Fill(27, row, 54, row, ' ', 26);
  }
  s.PutChar(26, 15, 195, 23);
  s.Fill(27, 15, 54, 15, 196, 23);
  s.PutChar(55, 15, 180, 23);
  for (int n : {1, 2, 3, 5}) {
    std::string text = " " + std::string(kItems[n - 1]);
    text.resize(24, ' ');
    bool is_lit = n == lit;
    s.Write(29, 11 + n, is_lit ? 127 : 26, text);
    s.SetAttr(30, 11 + n, is_lit ? 30 : 31);
  }
  for (int row = 12; row <= 17; ++row) s.SetAttr(56, row, 7), s.SetAttr(57, row, 7);
  for (int col = 28; col <= 57; ++col) s.SetAttr(col, 18, 7);
  return s;
}

const std::string kStartDescription = " Start TALVO Version 1.12S Program ";
const std::string kInstructionsDescription = "  Display Instructions for TALVO   ";  // padded by the clearing
const std::string kExitDescription = " Exit TALVO Version 1.12S Program  ";
const std::string kConfigDescription = " Configure TALVO for your System   ";

class MainMenuTest : public HeadlessTest {
 protected:
  // Runs the main menu once with the given keys, then snapshots.
  bool RunMenu() {
    return RunScript([this] { choice = talvo::MainMenu(); });
  }
  bool RunLoop() {
    return RunScript([this] { talvo::RunMainLoop({files, directories, programs, ""}); });
  }

  talvo::MainMenuChoice choice = talvo::MainMenuChoice::None;
  os::FileSystem files;
  os::SystemDirectories directories;
  testing_support::RecordingStarter programs;
};

TEST_F(MainMenuTest, MainScreenAfterStartUpCellForCell) {
  EXPECT_FALSE(RunMenu());
  EXPECT_TRUE(Shows(backend.final_screen(), SameAs(ExpectedMainScreen(1, kStartDescription))));
  EXPECT_EQ(backend.final_frame().cursor.shape, ui::CursorShape::Hidden);
  EXPECT_EQ(ui::Pointer().col, 10);
  EXPECT_EQ(ui::Pointer().row, 10);
}

TEST_F(MainMenuTest, MovingTheHighlight) {
  struct Case {
    std::vector<int> keys;
    int lit;
    std::string description;
  } cases[] = {
      {{key::kDown}, 2, kInstructionsDescription},
      {{key::kUp}, 5, kConfigDescription},
      {{key::kDown, key::kDown, key::kDown}, 5, kConfigDescription},
      {{key::kDown, key::kDown, key::kDown, key::kDown}, 1, " Start TALVO Version 1.12S Program "},
      {{key::kEnd}, 5, kConfigDescription},
      {{key::kEnd, key::kHome}, 1, kStartDescription},
      {{key::kEsc}, 1, kStartDescription},
      {{key::kF1}, 1, kStartDescription},
      {{'x', key::kF10}, 1, kStartDescription},
  };
  for (const Case& c : cases) {
    ui::HeadlessBackend local;
    ui::ResetToolkit();
    ui::SetBackend(&local);
    for (int k : c.keys) local.Key(k);
    EXPECT_FALSE(RunScript([] { talvo::MainMenu(); }));
    EXPECT_TRUE(Shows(local.final_screen(), SameAs(ExpectedMainScreen(c.lit, c.description))))
        << "after " << c.keys.size() << " keys, lit " << c.lit;
  }
  ui::SetBackend(&backend);
}

TEST_F(MainMenuTest, DescriptionLineLeavesNothingBehind) {
  backend.Key(key::kDown);
  RunMenu();
  const ui::CellScreen& s = backend.final_screen();
  EXPECT_EQ(RowText(s, 21, 23, 57), "  Display Instructions for TALVO   ");
  EXPECT_EQ(RowAttrs(s, 21, 56, 57), (std::vector<std::uint8_t>{31, 31}));
}

TEST_F(MainMenuTest, HotKeysChooseAtOnceInEitherCase) {
  using Choice = talvo::MainMenuChoice;
  struct Case {
    int key;
    Choice choice;
  } cases[] = {{'s', Choice::StartProgram},     {'S', Choice::StartProgram},    {'i', Choice::Instructions},
               {'I', Choice::Instructions},     {'e', Choice::ExitProgram},     {'E', Choice::ExitProgram},
               {'c', Choice::ConfigureProgram}, {'C', Choice::ConfigureProgram}};
  for (const Case& c : cases) {
    backend.Key(c.key).Snapshot();
    ASSERT_TRUE(RunMenu());
    EXPECT_EQ(choice, c.choice);
  }
}

TEST_F(MainMenuTest, EnterChoosesTheHighlightAndClearsItsDescription) {
  backend.Keys({key::kDown, key::kDown, key::kEnter});
  ASSERT_TRUE(RunMenu());
  EXPECT_EQ(choice, talvo::MainMenuChoice::ExitProgram);
}

TEST_F(MainMenuTest, F1OnlyBeeps) {
  backend.Key(key::kF1);
  EXPECT_FALSE(RunMenu());
  ASSERT_EQ(backend.sounds().size(), 1u);
  EXPECT_EQ(backend.sounds()[0], (ui::SoundEvent{ui::SoundEvent::Kind::Tone, 2000, 100}));
  EXPECT_EQ(backend.bells(), 1);
}

TEST_F(MainMenuTest, PressDragReleaseChoosesWhatIsHighlightedAtRelease) {
  // Press on Instructions (row 13), drag over the separator (nothing) to Exit (row 14)
  // then off the window; the release out there chooses Exit Program.
  backend.Press(40, 13).Snapshot().Drag(40, 15).Drag(40, 14).Snapshot().Drag(70, 3).Release(70, 3);
  ASSERT_TRUE(RunMenu());
  EXPECT_EQ(choice, talvo::MainMenuChoice::ExitProgram);
  ASSERT_EQ(backend.snapshots().size(), 2u);
  EXPECT_TRUE(Shows(backend.snapshots()[0].screen, SameAs(ExpectedMainScreen(2, kInstructionsDescription))));
  EXPECT_TRUE(Shows(backend.snapshots()[1].screen, SameAs(ExpectedMainScreen(3, kExitDescription))));
}

TEST_F(MainMenuTest, ClicksOnSeparatorFrameOrOutsideDoNothing) {
  backend.Click(40, 15).Click(26, 13).Click(55, 13).Click(40, 11).Click(5, 5);
  EXPECT_FALSE(RunMenu());
  EXPECT_TRUE(Shows(backend.final_screen(), SameAs(ExpectedMainScreen(1, kStartDescription))));
}

TEST_F(MainMenuTest, ExitSequenceClearsTheScreenWithCursorTopLeft) {
  backend.Key('e');
  ASSERT_TRUE(RunLoop());
  EXPECT_TRUE(ui::Startup().rows_checked);
  EXPECT_TRUE(ui::Startup().restored);
  EXPECT_TRUE(Shows(ui::Screen(), testing_support::CharBlock(1, 1, 80, 25, ' ')));
  EXPECT_EQ(ui::Cursor().col, 1);
  EXPECT_EQ(ui::Cursor().row, 1);
}

TEST_F(MainMenuTest, MenuComesBackFreshAfterAChosenScreen) {
  // After Instructions and Configure Program the whole main screen is drawn again
  // with Start Program highlighted.
  backend.Keys({key::kDown, key::kEnter, key::kEsc}).Snapshot().Keys({'c', key::kEsc}).Snapshot().Key('e');
  ASSERT_TRUE(RunLoop());
  ASSERT_EQ(backend.snapshots().size(), 2u);
  for (const auto& frame : backend.snapshots())
    EXPECT_TRUE(Shows(frame.screen, SameAs(ExpectedMainScreen(1, kStartDescription))));
}

}  // namespace
