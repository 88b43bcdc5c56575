/*
 * Plays keys and clicks to the options screen and checks its cells, its colours and the options it
 * gives back. The screen returns options when it is finished and nothing on Esc; Run copies a
 * result into options and otherwise leaves them alone, so a test sets options beforehand to see
 * whether they were replaced. ExpectedScreen builds the whole picture for either place of the
 * focus. The four flags go in the order of the boxes on the screen: diz, sdi, verify, comment.
 */
#include "archive/screens/options_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include <optional>

#include "chooser_fixture.h"
#include "job/processing_options.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace {

namespace key = ui::key;
using testing_support::HeadlessTest;
using testing_support::PutBox;
using testing_support::PutShadow;
using testing_support::PutText;

// A plain copy of the four options with a comparison, so that one EXPECT_EQ covers them together.
struct Flags {
  bool diz, sdi, verify, comment;
  bool operator==(const Flags&) const = default;
};

// Repeats a whole string, which std::string(n, c) cannot do for a character of several bytes.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

class OptionsScreenTest : public HeadlessTest {
 protected:
  // Runs the screen; true when it returned by itself. Its result, when it has one,
  // takes the place of the options held, as in a job.
  bool Run() {
    return RunScript([this] {
      result = talvo::OptionsScreen(ArchiveName);
      if (result) options = *result;
    });
  }

  Flags CurrentFlags() const {
    return {options.MakeDiz, options.MakeSdi, options.UseVerification, options.AddZipComment};
  }
  void SetFlags(Flags f) {
    options = {.MakeDiz = f.diz, .MakeSdi = f.sdi, .UseVerification = f.verify, .AddZipComment = f.comment};
  }

  std::string ArchiveName = "/home/user/files/UPLOAD.ZIP";
  talvo::ProcessingOptions options;
  std::optional<talvo::ProcessingOptions> result;
};

// What the screen shows before any key: the focus on the boxes, box 1 current.
ui::CellScreen ExpectedScreen(bool button_focused) {
  ui::CellScreen s;
  s.FillAll(178, 15);
  PutBox(s, 20, 3, 61, 6, 30, testing_support::kSingle);
  PutShadow(s, 20, 3, 61, 6);
  PutText(s, 24, 4, 30, "Choose Processing Options for File");
  PutText(s, 36, 5, 31, "UPLOAD.ZIP");
  PutBox(s, 20, 11, 61, 16, 30, testing_support::kDouble);
  PutShadow(s, 20, 11, 61, 16);
  PutBox(s, 31, 21, 50, 23, 30, testing_support::kSingle);
  PutShadow(s, 31, 21, 50, 23);
  const char* labels[] = {"DIZ format - (FILE_ID.DIZ)", "SDI format - (DESC.SDI)", "Enable Authenticity Verification",
                          "Insert Zip Comment File"};
  for (int i = 0; i < 4; ++i) {
    std::string text = std::string(i == 0 ? "[X] " : "[ ] ") + labels[i];
    // Padded to 38 cells, columns 23 to 60, because the highlight runs across the row and not just
    // under the label.
    text.resize(38, ' ');
    // A box is lit only while the boxes have the focus; its mark does not depend on that.
    bool lit = i == 0 && !button_focused;
    PutText(s, 23, 12 + i, lit ? 30 : 23, text);
    // Column 27 is the fifth cell, after "[X] ": the first letter of the label, which is also the
    // key that toggles the box.
    s.SetAttr(27, 12 + i, lit ? 31 : 30);
  }
  if (button_focused) {
    // One column wider than the panel drawn above, so its right side at column 51 covers part of
    // the shadow. Without fill, the inside is left to the text that follows.
    PutBox(s, 31, 21, 51, 23, 12, testing_support::kStyle5, false);
    PutText(s, 32, 22, 12, "  Process Options  ");
    // The P of "Process", two cells into the text that starts at column 32.
    s.SetAttr(34, 22, 9);
  } else {
    PutBox(s, 31, 21, 51, 23, 30, testing_support::kSingle, false);
    PutText(s, 32, 22, 30, "  Process Options  ");
    s.SetAttr(34, 22, 26);
  }
  return s;
}

TEST_F(OptionsScreenTest, ScreenWithTheFocusOnTheBoxesAndOnTheButton) {
  backend.Snapshot().Key(key::kTab).Snapshot().Key(key::kEsc);
  ASSERT_TRUE(Run());
  ASSERT_EQ(backend.snapshots().size(), 2u);
  const auto& boxes = backend.snapshots()[0];
  testing_support::ExpectSameScreen(ExpectedScreen(false), boxes.screen);
  // Column 24 is the mark between the brackets at 23 and 25.
  EXPECT_EQ(boxes.cursor.col, 24);
  EXPECT_EQ(boxes.cursor.row, 12);
  const auto& button = backend.snapshots()[1];
  testing_support::ExpectSameScreen(ExpectedScreen(true), button.screen);
  EXPECT_EQ(button.cursor.row, 22);
}

TEST_F(OptionsScreenTest, TheLookKeepsTheScreensColours) {
  ui::Look() = ui::FormLook{};
  // None of the expected colours is 1, so a value left from before the run would show. The look is
  // shared by the toolkit and is read here after the screen has returned.
  ui::Look().check.normal = ui::Look().button.normal = 1;
  backend.Key(key::kEsc);
  ASSERT_TRUE(Run());
  const ui::FormLook& look = ui::Look();
  EXPECT_EQ(std::vector<int>({look.check.normal, look.check.hot_normal, look.check.focus, look.check.hot_focus,
                              look.button.normal, look.button.hot_normal, look.button.focus, look.button.hot_focus}),
            std::vector<int>({23, 30, 0, 31, 30, 26, 12, 9}));
}

TEST_F(OptionsScreenTest, KeysAndClicksSetTheFlagsOnlyWhenFinished) {
  struct Case {
    const char* what;
    std::function<void(ui::HeadlessBackend&)> script;
    Flags flags;
  };
  // Each case starts with box 1 on and the others off, whatever the options held before, so the
  // expected flags are that state with the script's toggles applied.
  const Case cases[] = {
      {"F10 at once", [](auto& b) { b.Key(key::kF10); }, {true, false, false, false}},
      {"box 1 off",
       [](auto& b) {
         b.Keys({key::kSpace, key::kF10});
       },
       {false, false, false, false}},
      {"every box on, Enter, Enter",
       [](auto& b) {
         b.Keys({'s', 'E', 'i', key::kEnter, key::kEnter});
       },
       {true, true, true, true}},
      {"e from the button",
       [](auto& b) {
         // The letter works from the button and makes box 3 current: e turns it on, the first
         // space off and the second on again.
         b.Keys({key::kTab, 'e', key::kSpace, key::kSpace, key::kF10});
       },
       {true, false, true, false}},
      {"P finishes",
       [](auto& b) {
         b.Keys({'S', 'p'});
       },
       {true, true, false, false}},
      {"Up wraps to box 4",
       [](auto& b) {
         b.Keys({key::kUp, key::kSpace, key::kF10});
       },
       {true, false, false, true}},
      {"Down wraps to box 1",
       [](auto& b) {
         // Four steps down from box 1 lead back to it, so the space turns it off.
         b.Keys({key::kDown, key::kDown, key::kDown, key::kDown, key::kSpace, 'P'});
       },
       {false, false, false, false}},
      {"Shift-Tab to the button, Enter",
       [](auto& b) {
         b.Keys({key::kShiftTab, key::kEnter});
       },
       {true, false, false, false}},
      {"Tab twice comes back",
       [](auto& b) {
         b.Keys({key::kTab, key::kTab, key::kSpace, key::kF10});
       },
       {false, false, false, false}},
      {"click on box 3", [](auto& b) { b.Click(60, 14).Key(key::kF10); }, {true, false, true, false}},
      {"click on row 16 from the button",
       [](auto& b) {
         // Row 16 is the bottom of the frame. The click brings the focus back to the boxes, and
         // the space then turns box 1 off.
         b.Key(key::kTab).Click(30, 16).Keys({key::kSpace, key::kF10});
       },
       {false, false, false, false}},
      {"click on row 17 toggles nothing", [](auto& b) { b.Click(30, 17).Key(key::kF10); }, {true, false, false, false}},
      {"click on the button", [](auto& b) { b.Keys({'i'}).Click(45, 22); }, {true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    // Differs from the screen's starting boxes in the first three flags, so flags left unreplaced
    // cannot pass for a result.
    SetFlags({false, true, true, false});
    c.script(backend);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(result.has_value());
    EXPECT_EQ(CurrentFlags(), c.flags);
  }
}

TEST_F(OptionsScreenTest, EscapeLeavesTheFlagsAsTheyWere) {
  // The three letters toggle boxes before Esc; neither the toggles nor the screen's starting boxes
  // may reach the options.
  for (Flags before : {Flags{false, false, false, false}, Flags{false, true, true, false}}) {
    SetFlags(before);
    backend = ui::HeadlessBackend();
    backend.Keys({'d', 's', 'e', key::kEsc});
    ASSERT_TRUE(Run());
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(CurrentFlags(), before);
  }
}

TEST_F(OptionsScreenTest, BoxesStartTheSameInEveryJob) {
  SetFlags({false, true, true, true});
  // The first job ends with boxes 1 and 2 on. The second is finished at once and must show neither
  // that nor the flags set above.
  backend.Key('s').Key(key::kF10);
  ASSERT_TRUE(Run());
  backend = ui::HeadlessBackend();
  backend.Key(key::kF10);
  ASSERT_TRUE(Run());
  EXPECT_EQ(CurrentFlags(), (Flags{true, false, false, false}));
}

// talvo edit starts the boxes from its command line: they show so before any key,
// and F10 at once gives them back; Esc still gives nothing.
TEST_F(OptionsScreenTest, BoxesStartAsTheCallerSays) {
  const Flags starts[] = {{false, true, false, false}, {true, true, false, false}, {false, false, true, true}};
  for (Flags start : starts) {
    SCOPED_TRACE(testing::Message() << start.diz << start.sdi << start.verify << start.comment);
    const talvo::ProcessingOptions boxes{
        .MakeDiz = start.diz, .MakeSdi = start.sdi, .UseVerification = start.verify, .AddZipComment = start.comment};
    // None of the starts is all false, so the flags checked below can only come from the result.
    SetFlags({false, false, false, false});
    backend = ui::HeadlessBackend();
    // One script serves two screens: F10 finishes the first and Esc leaves the second.
    backend.Snapshot().Key(key::kF10).Key(key::kEsc);
    ASSERT_TRUE(RunScript([&] {
      result = talvo::OptionsScreen(ArchiveName, boxes);
      if (result) options = *result;
      EXPECT_EQ(talvo::OptionsScreen(ArchiveName, boxes), std::nullopt);
    }));
    EXPECT_EQ(CurrentFlags(), start);
    const bool on[] = {start.diz, start.sdi, start.verify, start.comment};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(testing_support::RowText(backend.snapshots().at(0).screen, 12 + i, 23, 25), on[i] ? "[X]" : "[ ]");
  }
}

TEST_F(OptionsScreenTest, ArchiveNameShownCentredOnRowFive) {
  struct Case {
    std::string archive, shown;
  };
  // Widths count cells and not bytes, and 40 cells is the limit: 39 and a cut mark when longer. So
  // 36 three-byte characters and ".zip" fit exactly, although they are 112 bytes. A character the
  // screen cannot show becomes one "?", a name that is not valid UTF-8 is shown byte for byte, and
  // a name without a dot gets one at its end.
  const Case cases[] = {
      {"/files/UPLOAD.ZIP", "UPLOAD.ZIP"},
      {"/files/README", "README."},
      {"/files/caf\xC3\xA9.zip", "caf\x82.zip"},
      {"/files/" + std::string(50, 'n') + ".zip", std::string(39, 'n') + "\xAF"},
      {"/files/wide\xE4\xB8\xAD\xE6\x96\x87.zip", "wide??.zip"},
      {"/files/\xF0\x9F\x98\x80\xC3\xA9.zip", "?\x82.zip"},
      {"/files/\xFF\xFE\xE6\x96.zip", "\xFF\xFE\xE6\x96.zip"},
      {"/files/" + Repeated("\xE4\xB8\xAD", 50) + ".zip", std::string(39, '?') + "\xAF"},
      {"/files/" + Repeated("\xE4\xB8\xAD", 36) + ".zip", std::string(36, '?') + ".zip"},
  };
  for (const Case& c : cases) {
    ArchiveName = c.archive;
    backend = ui::HeadlessBackend();
    backend.Snapshot().Key(key::kEsc);
    ASSERT_TRUE(Run());
    const ui::CellScreen& s = backend.snapshots()[0].screen;
    // Columns count from 1. UPLOAD.ZIP has 10 cells, which gives (80 - 10) / 2 + 1 = 36, the
    // column used in ExpectedScreen.
    int col = (80 - static_cast<int>(c.shown.size())) / 2 + 1;
    EXPECT_EQ(testing_support::RowText(s, 5, col, col + static_cast<int>(c.shown.size()) - 1), c.shown);
    EXPECT_EQ(s.at(col, 5).attr, 31);
  }
}

}  // namespace
