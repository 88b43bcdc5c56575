#include "ui/text_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_fixture.h"
#include "support/screen_matcher.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

using testing_support::AttrBlock;
using testing_support::HeadlessTest;
using testing_support::RowText;
using ui::HeadlessBackend;
namespace key = ui::key;

// Line n: "<n>:" then the digits 0-9 over and over, 60 characters in all.
std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    std::string line = std::to_string(n) + ":";
    while (line.size() < 60) line.push_back(static_cast<char>('0' + line.size() % 10));
    lines.push_back(line);
  }
  return lines;
}

// What a row of `columns` cells shows of a line from `first` on.
std::string Shown(const std::string& line, int first, int columns) {
  std::string text = line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(columns));
  text.resize(static_cast<std::size_t>(columns), ' ');
  return text;
}

// The characters of column col from row1 to row2.
std::string ColumnText(const ui::CellScreen& s, int col, int row1, int row2) {
  std::string text;
  for (int row = row1; row <= row2; ++row) text.push_back(static_cast<char>(s.at(col, row).ch));
  return text;
}

// A bar: arrows at both ends, the track between them, the thumb at offset.
std::string Bar(char first, char last, int track, int thumb_offset) {
  std::string bar = first + std::string(static_cast<std::size_t>(track), '\xB0') + last;
  bar[static_cast<std::size_t>(1 + thumb_offset)] = '\x08';
  return bar;
}

// Viewers stand in (11,5)-(40,14): 8 text rows (6 to 13) of 28 columns (12 to 39).
class TextViewerTest : public HeadlessTest {
 protected:
  TextViewerTest() { ui::Screen().FillAll('.', 7); }

  void Configure(ui::TextViewer& viewer, int limit = 1, bool horizontal_bar = false) {
    viewer.SetPosition({11, 5, 40, 14}, 1);
    viewer.SetTitle("View");
    viewer.SetColours({.frame = 23, .body = 27, .title = 31, .icons = 30});
    viewer.SetScrollBars(true, horizontal_bar);
    viewer.SetHorizontalLimit(limit);
  }

  // Runs a fresh viewer over the script and Esc; the screen before the Esc.
  ui::CellScreen Run(ui::TextViewer& viewer, const std::function<void(HeadlessBackend&)>& script) {
    script(backend);
    backend.Snapshot().Key(key::kEsc);
    EXPECT_TRUE(RunScript([&] { viewer.Run(); }));
    return backend.snapshots().back().screen;
  }
};

TEST_F(TextViewerTest, HidesTheCursorAndShowsThePointerUntilDisposed) {
  auto lines = NumberedLines(3);
  ui::TextViewer viewer(lines, 60);
  Configure(viewer);
  ui::HidePointer();
  const ui::CellScreen before = ui::Screen();
  EXPECT_FALSE(RunScript([&] { viewer.Run(); }));
  EXPECT_TRUE(ui::Pointer().visible);
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::Hidden);
  EXPECT_EQ(RowText(ui::Screen(), 6, 12, 39), Shown(lines[0], 1, 28));
  EXPECT_EQ(RowText(ui::Screen(), 9, 12, 39), std::string(28, ' '));
  viewer.Dispose();
  EXPECT_FALSE(ui::Pointer().visible);
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::Underline);
  EXPECT_EQ(ui::Screen(), before);
}

TEST_F(TextViewerTest, ScrollsSidewaysWithinTheLimit) {
  struct Case {
    const char* name;
    std::function<void(HeadlessBackend&)> script;
    int first_column;
    int thumb_offset;  // of the 26 track cells, columns 13 to 38
  } cases[] = {
      {"nothing", [](HeadlessBackend&) {}, 1, 0},
      {"3 x Right",
       [](HeadlessBackend& b) {
         b.Keys({key::kRight, key::kRight, key::kRight});
       },
       4, 20},
      {"End, Right",
       [](HeadlessBackend& b) {
         b.Keys({key::kEnd, key::kRight});
       },
       5, 25},
      {"End, Left",
       [](HeadlessBackend& b) {
         b.Keys({key::kEnd, key::kLeft});
       },
       4, 20},
      {"End, Home, Left",
       [](HeadlessBackend& b) {
         b.Keys({key::kEnd, key::kHome, key::kLeft});
       },
       1, 0},
      {"right arrow twice", [](HeadlessBackend& b) { b.Click(39, 14).Click(39, 14); }, 3, 15},
      {"End, left arrow", [](HeadlessBackend& b) { b.Key(key::kEnd).Click(12, 14); }, 4, 20},
      {"track cell 13", [](HeadlessBackend& b) { b.Click(25, 14); }, 2, 10},
      {"last track cell", [](HeadlessBackend& b) { b.Click(38, 14); }, 5, 25},
  };
  auto lines = NumberedLines(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TextViewer viewer(lines, 60);
    Configure(viewer, 5, true);
    ui::CellScreen s = Run(viewer, c.script);
    EXPECT_EQ(viewer.first_column(), c.first_column);
    for (int row = 6; row <= 13; ++row)
      EXPECT_EQ(RowText(s, row, 12, 39), Shown(lines[static_cast<std::size_t>(row - 6)], c.first_column, 28))
          << "row " << row;
    EXPECT_EQ(RowText(s, 14, 12, 39), Bar('\x1B', '\x1A', 26, c.thumb_offset));
    EXPECT_TRUE(Shows(s, AttrBlock(12, 14, 39, 14, 23)));
  }
}

TEST_F(TextViewerTest, ShortTextNeverScrollsPastItsLastLine) {
  struct Case {
    const char* name;
    std::function<void(HeadlessBackend&)> script;
    int top;
    int thumb_offset;  // of the 6 track cells, rows 7 to 12
  } cases[] = {
      {"PgDn", [](HeadlessBackend& b) { b.Key(key::kPgDn); }, 1, 0},
      {"Ctrl+PgDn", [](HeadlessBackend& b) { b.Key(key::kCtrlPgDn); }, 1, 0},
      {"3 x Down",
       [](HeadlessBackend& b) {
         b.Keys({key::kDown, key::kDown, key::kDown});
       },
       3, 5},
      {"Down", [](HeadlessBackend& b) { b.Key(key::kDown); }, 2, 4},
      {"track cell 2", [](HeadlessBackend& b) { b.Click(40, 8); }, 1, 0},
      {"track cell 4", [](HeadlessBackend& b) { b.Click(40, 10); }, 2, 4},
      {"last track cell", [](HeadlessBackend& b) { b.Click(40, 12); }, 3, 5},
  };
  auto lines = NumberedLines(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TextViewer viewer(lines, 60);
    Configure(viewer);
    ui::CellScreen s = Run(viewer, c.script);
    EXPECT_EQ(viewer.top(), c.top);
    EXPECT_EQ(RowText(s, 6, 12, 39), Shown(lines[static_cast<std::size_t>(c.top - 1)], 1, 28));
    EXPECT_EQ(ColumnText(s, 40, 6, 13), Bar('\x18', '\x19', 6, c.thumb_offset));
  }
}

TEST_F(TextViewerTest, CloseEventEndsTheRun) {
  auto lines = NumberedLines(3);
  ui::TextViewer viewer(lines, 60);
  Configure(viewer);
  backend.Key(key::kCloseIcon);
  EXPECT_TRUE(RunScript([&] { viewer.Run(); }));
}

TEST_F(TextViewerTest, ZoomsToTheWholeScreenAndBackWhenStretchable) {
  auto lines = NumberedLines(30);
  ui::TextViewer viewer(lines, 60);
  Configure(viewer);
  viewer.SetStretch(true);
  const ui::CellScreen before = ui::Screen();
  backend.Snapshot().Key(key::kF5).Snapshot().Click(78, 1).Snapshot().Key(key::kEsc);
  ASSERT_TRUE(RunScript([&] { viewer.Run(); }));
  const auto& shots = backend.snapshots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(RowText(shots[0].screen, 5, 11, 40),
            "\xDA\xC4[\xFE]" + std::string(8, '\xC4') + "View" + std::string(8, '\xC4') + "[\x12]\xC4\xBF");
  const ui::CellScreen& zoomed = shots[1].screen;
  EXPECT_EQ(RowText(zoomed, 1, 75, 80), "\xC4[\x12]\xC4\xBF");
  for (int row = 2; row <= 24; ++row)
    EXPECT_EQ(RowText(zoomed, row, 2, 79), Shown(lines[static_cast<std::size_t>(row - 2)], 1, 78));
  EXPECT_EQ(zoomed.at(80, 2).ch, 24);
  EXPECT_EQ(zoomed.at(80, 24).ch, 25);
  EXPECT_EQ(shots[2].screen, shots[0].screen);
  viewer.Dispose();
  EXPECT_EQ(ui::Screen(), before);
}

TEST_F(TextViewerTest, ZoomKeyAndIconDoNothingWhenNotStretchable) {
  auto lines = NumberedLines(30);
  ui::TextViewer viewer(lines, 60);
  Configure(viewer);
  backend.Snapshot().Key(key::kF5).Click(37, 5).Snapshot().Key(key::kEsc);
  ASSERT_TRUE(RunScript([&] { viewer.Run(); }));
  EXPECT_EQ(backend.snapshots().at(1).screen, backend.snapshots().at(0).screen);
}

}  // namespace
