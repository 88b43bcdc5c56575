/*
 * Drives a description field with seeded random keys and clicks and checks after each step that
 * text, cursor, view and screen cursor stay within its limits. One generator per run supplies both
 * the starting text and the keys, so the seed alone fixes the whole sequence. The test plays each
 * seed twice and expects equal end states and equal screens, which shows up state carried over
 * from one run to the next.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "description/field/description_field.h"
#include "field_keys.h"
#include "support/headless_fixture.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

using field_keys::Lines;
using field_keys::Text;
namespace key = ui::key;

constexpr int kSeeds = 300;
constexpr int kKeysPerRun = 400;

const int kEditingKeys[] = {key::kEnter, key::kBackspace, key::kDel,      key::kIns,      key::kLeft,
                            key::kRight, key::kUp,        key::kDown,     key::kHome,     key::kEnd,
                            key::kPgUp,  key::kPgDn,      key::kCtrlPgUp, key::kCtrlPgDn, key::kForeign};

// Mostly letters and spaces, so that words form and wrap; now and then any byte
// 32-255 or an editing key.
int RandomKey(std::mt19937& random) {
  // Of 100 picks, 50 give a letter, 15 a space, 5 a byte from 32 to 255 and 30 an editing key, so
  // a run of 400 steps holds about 120 editing keys.
  int pick = std::uniform_int_distribution<int>(0, 99)(random);
  if (pick < 50) return 'a' + std::uniform_int_distribution<int>(0, 25)(random);
  if (pick < 65) return ' ';
  if (pick < 70) return std::uniform_int_distribution<int>(32, 255)(random);
  int count = static_cast<int>(std::size(kEditingKeys));
  return kEditingKeys[std::uniform_int_distribution<int>(0, count - 1)(random)];
}

std::string Words(std::mt19937& random, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    int pick = std::uniform_int_distribution<int>(0, 5)(random);
    text.push_back(pick == 0 ? ' ' : static_cast<char>('a' + pick));
  }
  return text;
}

// Starting texts: empty, the prompt, loaded lines without trailing spaces, and a
// full 10 x 45 text.
Lines StartText(std::mt19937& random, int kind) {
  switch (kind) {
    case 0: return Text({});
    case 1: return Text({"Compose your FILE_ID.DIZ/DESC.SDI text here."});
    case 2: return Text({"Fast tool", "for DOS", "", "\x01\tcontrol", Words(random, 30)});
    default: {
      Lines lines;
      for (std::string& line : lines) line = Words(random, 45);
      return lines;
    }
  }
}

struct EndState {
  Lines lines;
  std::string buffer;
  int line, col, top;
  bool insert;
  bool operator==(const EndState&) const = default;
};

class FieldPropertyTest : public testing_support::HeadlessTest {
 protected:
  // Runs one seeded sequence; every step is checked against the field's bounds.
  EndState Run(unsigned seed) {
    std::mt19937 random(seed);
    Lines lines = StartText(random, static_cast<int>(seed % 4));
    talvo::DescriptionField field(17, 8, 48, 11, "");
    field.Bind(lines.data(), 10, 45);
    field.FrameOn();
    field.RewrapAll();
    field.Draw(true);
    field.Enter();
    for (int step = 0; step < kKeysPerRun; ++step) {
      int k = RandomKey(random);
      // Steps 49, 99 and so on to 399 click instead, eight per run; columns 18-63 take in the
      // scroll bar. The key for such a step is drawn but not used.
      if (step % 50 == 49) {
        field.Click(key::kLeftButton, std::uniform_int_distribution<int>(18, 63)(random),
                    std::uniform_int_distribution<int>(9, 17)(random));
      } else {
        field.HandleKey(k);
      }
      CheckBounds(field, lines, seed, step);
      // A failed ASSERT in CheckBounds returns from that function alone, so the loop has to look
      // for the failure itself.
      if (HasFailure()) break;
    }
    // Leaving stores the edit buffer into the lines, so the returned lines hold the last edits
    // too.
    field.Leave();
    return {
        lines, field.edit_buffer(), field.cursor_line(), field.cursor_column(), field.view_top(), field.insert_mode()};
  }

  static void CheckBounds(const talvo::DescriptionField& field, const Lines& lines, unsigned seed, int step) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
    for (const std::string& line : lines) ASSERT_LE(line.size(), 45u);
    ASSERT_LE(field.edit_buffer().size(), 45u);
    ASSERT_GE(field.cursor_line(), 1);
    ASSERT_LE(field.cursor_line(), 10);
    ASSERT_GE(field.cursor_column(), 1);
    ASSERT_LE(field.cursor_column(), static_cast<int>(field.edit_buffer().size()) + 1);
    ASSERT_GE(field.view_top(), 1);
    ASSERT_LE(field.view_top(), field.cursor_line());
    ASSERT_LE(field.cursor_line(), field.view_top() + 8);
    ASSERT_EQ(ui::Cursor().col, 17 + field.cursor_column());
    ASSERT_EQ(ui::Cursor().row, 8 + field.cursor_line() - field.view_top() + 1);
  }
};

TEST_F(FieldPropertyTest, RandomKeysKeepLinesAndCursorInBoundsAndRepeatExactly) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    EndState first = Run(seed);
    ASSERT_FALSE(HasFailure());
    // A copy, since the second run draws on the same screen.
    ui::CellScreen first_screen = ui::Screen();
    EndState second = Run(seed);
    ASSERT_TRUE(first == second) << "seed " << seed;
    ASSERT_TRUE(first_screen == ui::Screen()) << "seed " << seed;
  }
}

}  // namespace
