#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "ui/keys.h"
#include "ui/terminal/input_decoder.h"

namespace {

using ui::Event;
using ui::terminal::InputDecoder;
namespace key = ui::key;

struct MouseCase {
  const char* name;
  std::string bytes;
  std::vector<Event> events;
};

bool Same(const std::vector<Event>& a, const std::vector<Event>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].col != b[i].col || a[i].row != b[i].row) return false;
  return true;
}

std::string Show(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events)
    text += "{" + std::to_string(e.code) + "," + std::to_string(e.col) + "," + std::to_string(e.row) + "}";
  return text;
}

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseTable : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseTable, Decodes) {
  std::vector<Event> events = InputDecoder::DecodeAll(GetParam().bytes);
  EXPECT_TRUE(Same(events, GetParam().events)) << Show(events);
}

INSTANTIATE_TEST_SUITE_P(
    Sgr, MouseTable,
    ::testing::Values(MouseCase{"LeftPress", "\033[<0;30;14M", {{key::kLeftButton, 30, 14}}},
                      MouseCase{"LeftRelease", "\033[<0;30;14m", {{key::kLeftRelease, 30, 14}}},
                      MouseCase{"DragWithLeftHeld", "\033[<32;31;15M", {{key::kMouseDrag, 31, 15}}},
                      MouseCase{"ModifiersDoNotMatter", "\033[<16;1;1M", {{key::kLeftButton, 1, 1}}},
                      MouseCase{"OutsideTheScreenKeepsItsPlace", "\033[<0;120;40M", {{key::kLeftButton, 120, 40}}},
                      MouseCase{"RightButtonIgnored", "\033[<2;5;5M\033[<2;5;5m", {}},
                      MouseCase{"MiddleButtonIgnored", "\033[<1;5;5M", {}},
                      MouseCase{"WheelIgnored", "\033[<64;5;5M\033[<65;5;5M", {}},
                      MouseCase{"MotionWithoutButtonIgnored", "\033[<35;5;5M", {}},
                      MouseCase{"MalformedIgnored", "\033[<0;5M\033[<0;0;3M", {}},
                      MouseCase{"ClickThenKey",
                                "\033[<0;2;3M\033[<0;2;3mx",
                                {{key::kLeftButton, 2, 3}, {key::kLeftRelease, 2, 3}, {'x', 0, 0}}}),
    testing_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    X10, MouseTable,
    ::testing::Values(
        MouseCase{"PressAndRelease", "\033[M !%\033[M#!%", {{key::kLeftButton, 1, 5}, {key::kLeftRelease, 1, 5}}},
        MouseCase{"Drag",
                  "\033[M *+\033[M@++\033[M#++",
                  {{key::kLeftButton, 10, 11}, {key::kMouseDrag, 11, 11}, {key::kLeftRelease, 11, 11}}},
        MouseCase{"ReleaseOfOtherButtonIgnored", "\033[M\"!!\033[M#!!", {}}),
    testing_support::CaseName());

TEST(MouseDecodingTest, ReportSplitAcrossReadsIsJoined) {
  InputDecoder decoder;
  decoder.Feed("\033[<0;3");
  EXPECT_FALSE(decoder.Next(false).has_value());
  decoder.Feed("0;14M");
  std::optional<Event> event = decoder.Next(false);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->code, key::kLeftButton);
  EXPECT_EQ(event->col, 30);
  EXPECT_EQ(event->row, 14);
}

}  // namespace
