#include "archive/screens/add_confirmation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

namespace key = ui::key;
using testing_support::HeadlessTest;
using testing_support::PutBox;
using testing_support::PutShadow;
using testing_support::PutText;

// Whatever stood on the screen before the window: a pattern every cell of which
// differs from its neighbours, so that a cell the window leaves wrong shows.
ui::CellScreen Underneath() {
  ui::CellScreen s;
  for (int row = 1; row <= ui::kRows; ++row)
    for (int col = 1; col <= ui::kColumns; ++col)
      s.PutChar(col, row, static_cast<std::uint8_t>('A' + (col + row) % 26), static_cast<std::uint8_t>(col * row));
  return s;
}

class AddConfirmationTest : public HeadlessTest {
 protected:
  AddConfirmationTest() { ui::Screen() = Underneath(); }

  // Runs the window; true when it returned by itself, its answer in `answer`.
  bool Run(const std::string& archive = "/files/UPLOAD.ZIP") {
    return RunScript([&] { answer = talvo::AddConfirmation(archive); });
  }

  bool answer = false;
};

// The window over what was there: a double frame in yellow on blue with its shadow,
// the question in white on blue two blanks inside, Y and N in yellow; the cursor hidden.
TEST_F(AddConfirmationTest, TheWindowAndWhatComesBackAfterIt) {
  struct Case {
    std::string archive;
    std::string name;  // as the window shows it
  } cases[] = {
      {"/files/UPLOAD.ZIP", "UPLOAD.ZIP"},
      {"/files/README", "README."},
      {"/files/caf\xC3\xA9~1.zip", "caf\x82~1.zip"},  // a "~" of the name is no hot mark
      {"/files/" + std::string(60, 'n') + ".zip", std::string(39, 'n') + "\xAF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend = ui::HeadlessBackend();
    ui::Screen() = Underneath();
    backend.Snapshot().Key('y');
    ASSERT_TRUE(Run(c.archive));
    const std::string question = "Add the description to " + c.name + "? ";
    const int width = static_cast<int>(question.size()) + 5 + 6;
    const int col1 = (80 - width) / 2 + 1;
    const int col2 = col1 + width - 1;
    ui::CellScreen expected = Underneath();
    PutBox(expected, col1, 8, col2, 10, 30, testing_support::kDouble, false);
    expected.Fill(col1 + 1, 9, col2 - 1, 9, ' ', 31);
    PutShadow(expected, col1, 8, col2, 10);
    PutText(expected, col1 + 3, 9, 31, question + "(Y/N)");
    const int yes = col1 + 3 + static_cast<int>(question.size()) + 1;
    expected.SetAttr(yes, 9, 30);
    expected.SetAttr(yes + 2, 9, 30);
    const auto& shown = backend.snapshots().at(0);
    testing_support::ExpectSameScreen(expected, shown.screen);
    EXPECT_EQ(shown.cursor.shape, ui::CursorShape::Hidden);
    testing_support::ExpectSameScreen(Underneath(), ui::Screen());
  }
  EXPECT_TRUE(answer);
}

// Only Y says yes, only N and Esc say no, by key or by a click on the letter; every
// other key and click leaves the question open.
TEST_F(AddConfirmationTest, YesAndNoByKeyOrClick) {
  // UPLOAD.ZIP: the window spans columns 18 to 63, Y at column 57 and N at 59 of row 9.
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<std::pair<int, int>> clicks;  // left presses and releases, after the keys
    bool answered;
    bool yes;
  } cases[] = {
      {"y", {'y'}, {}, true, true},
      {"Y", {'Y'}, {}, true, true},
      {"n", {'n'}, {}, true, false},
      {"N", {'N'}, {}, true, false},
      {"Esc", {key::kEsc}, {}, true, false},
      {"click on Y", {}, {{57, 9}}, true, true},
      {"click on N", {}, {{59, 9}}, true, false},
      {"Enter, Space, F10, P, j are not answers", {key::kEnter, key::kSpace, key::kF10, 'P', 'j'}, {}, false, false},
      {"clicks beside the letters are not", {}, {{58, 9}, {56, 9}, {60, 9}, {57, 8}, {57, 10}, {1, 1}}, false, false},
      {"a key after clicks beside", {'x'}, {{58, 9}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend = ui::HeadlessBackend();
    for (int k : c.keys) backend.Key(k);
    for (auto [col, row] : c.clicks) backend.Click(col, row);
    answer = !c.yes;
    EXPECT_EQ(Run(), c.answered);
    if (c.answered) {
      EXPECT_EQ(answer, c.yes);
      // Nothing is left for what follows but the release of an answering press, as
      // after any press that ends a screen.
      EXPECT_FALSE(RunScript([] {
        while (ui::ReadKey() == key::kLeftRelease) {
        }
      })) << "the window left a key for what follows";
    }
  }
}

// The press that answers is the whole gesture: a second press that makes it a
// double click does not reach the screen after the window.
TEST_F(AddConfirmationTest, ADoubleClickOnTheLetterAnswersOnce) {
  backend.Click(59, 9).Click(59, 9).Key('q');
  answer = true;
  ASSERT_TRUE(RunScript([&] {
    answer = talvo::AddConfirmation("/files/UPLOAD.ZIP");
    int next = ui::ReadKey();
    while (next == key::kLeftRelease) next = ui::ReadKey();
    EXPECT_EQ(next, 'q');
  }));
  EXPECT_FALSE(answer);
}

}  // namespace
