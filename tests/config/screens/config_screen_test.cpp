#include "config/screens/config_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/config_file.h"
#include "config/screens/ensure_config.h"
#include "support/headless_fixture.h"
#include "support/scratch_dir.h"
#include "support/screen_matcher.h"
#include "ui/box.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace {

using testing_support::Attrs;
using testing_support::Cells;
using testing_support::ReadBytes;
using testing_support::RowAttrs;
using testing_support::RowText;
using testing_support::SameAs;
using testing_support::Shows;
using testing_support::WriteBytes;
namespace key = ui::key;

const std::string kDot = "\xfa";
std::string Dots(int count) {
  std::string dots;
  for (int i = 0; i < count; ++i) dots += kDot;
  return dots;
}

int Beeps(const ui::HeadlessBackend& backend) {
  int beeps = 0;
  for (const ui::SoundEvent& e : backend.sounds())
    if (e == ui::SoundEvent{ui::SoundEvent::Kind::Tone, 2000, 100}) ++beeps;
  return beeps;
}

class ConfigScreenTest : public testing_support::HeadlessTest {
 protected:
  ConfigScreenTest() {
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    ::unsetenv("PATH");
    ui::Look() = ui::FormLook{};
    ui::Look().message = 31;
  }
  ~ConfigScreenTest() override {
    if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
  }

  // Runs the screen; true when it returned by itself.
  bool Run() {
    return RunScript([this] { ConfigPath = talvo::ConfigScreen(files, ConfigEntries); });
  }
  const ui::CellScreen& Shot(std::size_t i = 0) const { return backend.snapshots().at(i).screen; }

  // Its path is typed into the 40-character fields.
  testing_support::ScratchDir dir{testing_support::kShortPathParent};
  std::optional<std::string> saved_path_;
  os::FileSystem files;
  std::string ConfigPath;
  talvo::ConfigEntryTable ConfigEntries;
};

// The screen as it must stand with field 1 focused, every field empty.
ui::CellScreen ExpectedFirstScreen() {
  ui::CellScreen s;
  s.FillAll(176, 15);
  ui::DrawTitledBox(s, {15, 3, 65, 14}, {27, 31, 30, 2}, " Configuration Screen ");
  ui::DrawFilledBox(s, {10, 19, 70, 21}, {18, 1});
  s.Write(13, 20, 31, "Press TAB to switch fields, F10 to save and ESC to quit");
  s.Write(19, 5, 79, "TALVO Path Name");
  s.Write(19, 7, 78, "PKZip Path Name");
  s.Write(28, 9, 78, "Y or N");
  s.Write(28, 11, 78, "Y or N");
  s.Write(35, 5, 31, Dots(20));
  s.Write(35, 7, 48, Dots(20));
  s.Write(35, 9, 48, kDot);
  s.Write(35, 11, 48, kDot);
  s.Write(24, 13, 31, "Enter TALVO.EXE Path, 40 chars Max");
  return s;
}

TEST_F(ConfigScreenTest, FirstVisitWithoutFileShowsEmptyFieldsCellForCell) {
  backend.Snapshot().Key(key::kEsc);
  ASSERT_TRUE(Run());
  const ui::CellScreen& s = Shot();
  EXPECT_TRUE(Shows(s, SameAs(ExpectedFirstScreen())));
  EXPECT_EQ(s.at(15, 3).ch, 201);
  EXPECT_EQ(s.at(65, 14).ch, 188);
  EXPECT_EQ(RowText(s, 3, 29, 50), " Configuration Screen ");
  EXPECT_EQ(s.at(10, 19).ch, 218);
  EXPECT_EQ(s.at(11, 20).attr, 18);
  const ui::CursorState& cursor = backend.snapshots()[0].cursor;
  EXPECT_EQ(cursor.col, 35);
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.shape, ui::CursorShape::Underline);
  EXPECT_TRUE(ui::Pointer().visible);
  EXPECT_TRUE(testing_support::Listing(".").empty());
  EXPECT_TRUE(ConfigPath.empty());
}

// Without colours the fields and labels take the toolkit's monochrome defaults:
// 7 without the focus, 15 with it; the rest of the screen is drawn as in colour.
TEST_F(ConfigScreenTest, MonochromeDisplayShowsTheFocusedFieldAndLabelBright) {
  backend.set_monochrome(true);
  ui::ResetToolkit();
  ui::Look().message = 31;
  backend.Snapshot().Key(key::kTab).Snapshot().Key(key::kEsc);
  ASSERT_TRUE(Run());
  struct Row {
    int row, label_col, label_width, width;
  } const rows[] = {{5, 19, 15, 20}, {7, 19, 15, 20}, {9, 28, 6, 1}, {11, 28, 6, 1}};
  for (std::size_t shot = 0; shot < 2; ++shot) {
    for (std::size_t i = 0; i < 4; ++i) {
      const Row& r = rows[i];
      const std::uint8_t attr = i == shot ? 15 : 7;
      EXPECT_EQ(RowAttrs(Shot(shot), r.row, r.label_col, r.label_col + r.label_width - 1), Attrs(r.label_width, attr))
          << "label " << i + 1 << " in snapshot " << shot;
      EXPECT_EQ(RowAttrs(Shot(shot), r.row, 35, 35 + r.width - 1), Attrs(r.width, attr))
          << "field " << i + 1 << " in snapshot " << shot;
    }
  }
  ui::CellScreen colour = ExpectedFirstScreen();
  EXPECT_EQ(Shot(0).at(40, 3).attr, colour.at(40, 3).attr);
  EXPECT_EQ(Shot(0).at(30, 20).attr, colour.at(30, 20).attr);
}

TEST_F(ConfigScreenTest, FocusMovesWithLabelFieldAndMessage) {
  const int rows[] = {5, 7, 9, 11};
  const int label_cols[] = {19, 19, 28, 28};
  const int widths[] = {20, 20, 1, 1};
  const std::string messages[] = {"Enter TALVO.EXE Path, 40 chars Max", "Enter PKZIP.EXE Path, 40 chars Max",
                                  "Enable Authenticity Verification?", "Add a Default Zip Comment?"};
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool click_label_2;
    int focused;  // index into rows
  } cases[] = {
      {"start", {}, false, 0},
      {"Tab", {key::kTab}, false, 1},
      {"Tab Tab", {key::kTab, key::kTab}, false, 2},
      {"Tab x3", {key::kTab, key::kTab, key::kTab}, false, 3},
      {"Tab wraps", {key::kTab, key::kTab, key::kTab, key::kTab}, false, 0},
      {"Shift-Tab wraps back", {key::kShiftTab}, false, 3},
      {"back from 4 to 3", {key::kShiftTab, key::kShiftTab}, false, 2},
      {"Enter, Up, Down do nothing", {key::kEnter, key::kUp, key::kDown}, false, 0},
      {"click on a label", {}, true, 1},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) backend.Key(k);
    if (c.click_label_2) backend.Click(20, 7);
    backend.Snapshot().Key(key::kEsc);
    std::uint64_t start = backend.NowMs();
    ASSERT_TRUE(Run()) << c.name;
    const ui::CellScreen& s = backend.snapshots().back().screen;
    for (int i = 0; i < 4; ++i) {
      bool focused = i == c.focused;
      EXPECT_EQ(s.at(label_cols[i], rows[i]).attr, focused ? 79 : 78) << c.name << " label " << i;
      EXPECT_EQ(RowAttrs(s, rows[i], 35, 34 + widths[i]), Attrs(widths[i], focused ? 31 : 48))
          << c.name << " field " << i;
    }
    std::string message = messages[c.focused];
    message.resize(34, ' ');
    EXPECT_TRUE(Shows(s, Cells(24, 13, message, Attrs(34, 31)))) << c.name;
    EXPECT_EQ(backend.snapshots().back().cursor.row, rows[c.focused]) << c.name;
    EXPECT_EQ(backend.NowMs() - start, c.click_label_2 ? 175u : 0u) << c.name;
  }
}

TEST_F(ConfigScreenTest, FortyCharacterPathScrollsInItsCellsAndIsSavedWhole) {
  const std::string path40 = "/abcdefghijklmnopqrstuvwxyz0123456789ABC";
  ASSERT_EQ(path40.size(), 40u);
  ConfigEntries.ProgramDir = dir.path();
  backend.Key(key::kTab).Text(path40.substr(0, 20)).Snapshot();
  backend.Text(path40.substr(20)).Snapshot().Key('x').Snapshot().Key(key::kF10);
  ASSERT_TRUE(Run());
  EXPECT_EQ(RowText(Shot(0), 7, 35, 54), path40.substr(1, 19) + kDot);
  EXPECT_EQ(backend.snapshots()[0].cursor.col, 54);
  EXPECT_EQ(RowText(Shot(1), 7, 35, 54), path40.substr(21) + kDot);
  EXPECT_EQ(backend.snapshots()[1].cursor.col, 54);
  EXPECT_TRUE(Shot(2) == Shot(1));
  EXPECT_EQ(Beeps(backend), 1);
  EXPECT_EQ(RowText(ui::Screen(), 7, 35, 54), path40.substr(0, 20));
  EXPECT_EQ(RowText(ui::Screen(), 13, 24, 57), std::string(34, ' '));
  EXPECT_EQ(ReadBytes("TALVO.CFG"), dir.path() + "\r\n" + path40 + "\r\n\r\n\r\n");
  ConfigEntries = {};
  ConfigPath = dir.path() + "/TALVO.CFG";
  talvo::LoadConfig(files, ConfigPath, ConfigEntries);
  EXPECT_EQ(ConfigEntries.ArchiverDir, path40);
}

// Entering a field that holds 40 characters shows the last 19 with the cursor on
// the empty cell after them; leaving it shows the first 20 again.
TEST_F(ConfigScreenTest, EnteringAFortyCharacterPathKeepsTheCursorInTheField) {
  const std::string path40 = "/abcdefghijklmnopqrstuvwxyz0123456789ABC";
  ConfigEntries.ArchiverDir = path40;
  backend.Key(key::kTab).Snapshot().Key(key::kTab).Snapshot();
  EXPECT_FALSE(Run());
  const ui::HeadlessBackend::Frame& entered = backend.snapshots().at(0);
  EXPECT_TRUE(Shows(entered.screen, Cells(35, 7, path40.substr(21) + kDot, Attrs(20, 31))));
  EXPECT_EQ(entered.screen.at(55, 7).ch, ' ');
  EXPECT_EQ(entered.cursor.col, 54);
  EXPECT_EQ(entered.cursor.row, 7);
  EXPECT_TRUE(Shows(Shot(1), Cells(35, 7, path40.substr(0, 20), Attrs(20, 48))));
}

// The terminal hands a typed e acute over as code-page byte 130; the path must name
// the directory as the file system spells it, in UTF-8, and show it as one glyph.
TEST_F(ConfigScreenTest, PathWithANonAsciiLetterShowsItAsOneGlyphAndSavesItsUtf8) {
  const std::string utf8_dir = "caf\xC3\xA9";
  testing_support::MakeDir(utf8_dir);
  ConfigEntries.ArchiverDir = "/pk/" + utf8_dir;
  backend.Snapshot().Key(key::kAltD).Text("caf").Key(130).Snapshot().Key(key::kF10);
  ASSERT_TRUE(Run());
  EXPECT_EQ(RowText(Shot(0), 7, 35, 54), "/pk/caf\x82" + Dots(12));
  EXPECT_EQ(RowText(Shot(1), 5, 35, 54), "caf\x82" + Dots(16));
  EXPECT_EQ(backend.snapshots()[1].cursor.col, 39);
  EXPECT_EQ(ConfigEntries.ProgramDir, utf8_dir);
  EXPECT_EQ(ReadBytes(utf8_dir + "/TALVO.CFG"), utf8_dir + "\r\n/pk/" + utf8_dir + "\r\n\r\n\r\n");
}

// A character that code page 437 lacks takes one cell, shown as "?", and one step
// of the cursor; Backspace erases all its bytes, and the path keeps the others.
TEST_F(ConfigScreenTest, PathWithCharactersTheCodePageLacksShowsOneCellEachAndSavesItsBytes) {
  const std::string wide = "/pk/wide\xE4\xB8\xAD\xE6\x96\x87";
  ConfigEntries.ProgramDir = dir.path();
  ConfigEntries.ArchiverDir = wide;
  backend.Key(key::kTab).Snapshot().Key(key::kLeft).Key(key::kBackspace).Snapshot().Key(key::kF10);
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Shows(Shot(0), Cells(35, 7, "/pk/wide??" + Dots(10), Attrs(20, 31))));
  EXPECT_EQ(backend.snapshots()[0].cursor.col, 45);
  EXPECT_EQ(RowText(Shot(1), 7, 35, 54), "/pk/wide?" + Dots(11));
  EXPECT_EQ(backend.snapshots()[1].cursor.col, 43);
  EXPECT_EQ(ConfigEntries.ArchiverDir, "/pk/wide\xE6\x96\x87");
  EXPECT_EQ(ReadBytes("TALVO.CFG"), dir.path() + "\r\n/pk/wide\xE6\x96\x87\r\n\r\n\r\n");
}

TEST_F(ConfigScreenTest, YesNoFieldsTakeOnlyYesOrNoInUpperCase) {
  ConfigEntries.ProgramDir = dir.path();
  backend.Keys({key::kTab, key::kTab, 'x', 'y', 'n', key::kForeign, key::kTab, 'N', key::kF10});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Beeps(backend), 3);
  EXPECT_EQ(ConfigEntries.VerifyDefault, "Y");
  EXPECT_EQ(ConfigEntries.CommentDefault, "N");
  EXPECT_EQ(ReadBytes("TALVO.CFG"), dir.path() + "\r\n\r\nY\r\nN\r\n");
}

TEST_F(ConfigScreenTest, LongerStoredAnswerShowsItsFirstLetterAndComesBackWhole) {
  WriteBytes("TALVO.CFG", "/prog\r\n/pk\r\nyes\r\nno\r\n");
  backend.Snapshot().Keys({key::kTab, key::kTab, key::kTab, key::kHome, 'y', key::kEsc});
  ASSERT_TRUE(Run());
  EXPECT_EQ(ConfigPath, dir.path() + "/TALVO.CFG");
  EXPECT_EQ(Shot().at(35, 9).ch, 'y');
  EXPECT_EQ(Shot().at(35, 11).ch, 'n');
  EXPECT_EQ(Shot().at(36, 9).ch, ' ');
  EXPECT_EQ(RowText(Shot(), 5, 35, 54), "/prog" + Dots(15));
  EXPECT_EQ(ConfigEntries.VerifyDefault, "yes");
  EXPECT_EQ(ConfigEntries.CommentDefault, "Y");
}

TEST_F(ConfigScreenTest, EscCopiesBackWithoutSavingUntilTheNextLoad) {
  const std::string old = "/old\r\n/oldpk\r\nY\r\nN\r\n";
  WriteBytes("TALVO.CFG", old);
  backend.Keys({key::kTab, key::kAltD}).Text("/newpk").Key(key::kEsc);
  ASSERT_TRUE(Run());
  EXPECT_EQ(ReadBytes("TALVO.CFG"), old);
  EXPECT_EQ(ConfigEntries.ArchiverDir, "/newpk");
  EXPECT_EQ(ConfigEntries.ProgramDir, "/old");
  backend.Key(key::kEsc);
  ASSERT_TRUE(Run());
  EXPECT_EQ(ConfigEntries.ArchiverDir, "/oldpk");
}

TEST_F(ConfigScreenTest, F10SavesIntoTheTypedDirectoryNotTheFileFound) {
  testing_support::MakeDir("sub");
  WriteBytes("TALVO.CFG", "/found\r\n\r\n\r\n\r\n");
  const std::string target = dir.path() + "/sub";
  backend.Key(key::kAltD).Text(target).Keys({key::kTab, key::kTab, 'n', key::kF10});
  ASSERT_TRUE(Run());
  EXPECT_EQ(ReadBytes("sub/TALVO.CFG"), target + "\r\n\r\nN\r\n\r\n");
  EXPECT_EQ(ReadBytes("TALVO.CFG"), "/found\r\n\r\n\r\n\r\n");
}

TEST_F(ConfigScreenTest, EnsureConfigOpensTheScreenOnlyWithoutAFile) {
  backend.Key(key::kEsc);
  ConfigEntries.ArchiverDir = "/pk";
  ASSERT_TRUE(RunScript([this] { ConfigPath = talvo::EnsureConfig(files, ConfigEntries); }));
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_TRUE(ConfigPath.empty());
  EXPECT_EQ(ConfigEntries.ArchiverDir, "/pk");

  WriteBytes("TALVO.CFG", "/a\r\n/b\r\n\r\n\r\n");
  backend.Key(key::kEsc);
  ASSERT_TRUE(RunScript([this] { ConfigPath = talvo::EnsureConfig(files, ConfigEntries); }));
  EXPECT_FALSE(backend.ScriptDone());
  EXPECT_EQ(ConfigPath, dir.path() + "/TALVO.CFG");
  EXPECT_EQ(ConfigEntries.ArchiverDir, "/pk");
}

}  // namespace
