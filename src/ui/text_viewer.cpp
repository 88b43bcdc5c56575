#include "ui/text_viewer.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/scroll_bar.h"
#include "ui/toolkit.h"
#include "ui/window.h"
#include "ui/window_move.h"

namespace ui {
namespace {

constexpr std::uint8_t kZoomMark = 18;

// A scroll bar's track of `length` cells between its two arrows, standing for the
// positions 1 to `count`. Cells are numbered from 1.
struct BarTrack {
  int length;
  int count;

  int PositionAt(int cell) const {
    if (cell == 1) return 1;
    if (cell == length) return count;
    return std::clamp(count * cell / length, 1, count);
  }
};

}  // namespace

TextViewer::TextViewer(std::span<const std::string> lines, int line_width) : lines_(lines), line_width_(line_width) {}

TextViewer::~TextViewer() { Dispose(); }

void TextViewer::SetScrollBars(bool vertical, bool horizontal) {
  vertical_bar_ = vertical;
  horizontal_bar_ = horizontal;
}

void TextViewer::SetHorizontalLimit(int column) { horizontal_limit_ = std::max(column, 1); }

void TextViewer::SetPosition(const Rect& area, int frame_style) {
  area_ = area;
  frame_style_ = frame_style;
}

int TextViewer::text_rows() const { return window_->row2() - window_->row1() - 1; }
int TextViewer::text_columns() const { return window_->col2() - window_->col1() - 1; }

void TextViewer::OpenWindow() {
  if (!window_) {
    WindowLook look;
    look.frame_style = frame_style_;
    look.border = colours_.frame;
    look.body = colours_.body;
    look.title = colours_.title;
    look.icons = colours_.icons;
    look.title_text = title_;
    look.close_icon = true;
    window_ = std::make_unique<Window>(area_, look);
  }
  if (!window_->drawn()) {
    window_->Draw();
    if (stretch_) DrawZoomIcon();
  }
  SetCursorShape(CursorShape::Hidden);
}

void TextViewer::Reopen(const Rect& area) {
  window_.reset();
  area_ = area;
  OpenWindow();
}

void TextViewer::ToggleZoom() {
  if (zoomed_) {
    Reopen(unzoomed_);
  } else {
    unzoomed_ = window_->area();
    Reopen({1, 1, kColumns, kRows});
  }
  zoomed_ = !zoomed_;
}

bool TextViewer::OnZoomIcon(int col, int row) const {
  return stretch_ && row == window_->row1() && col >= window_->col2() - 4 && col <= window_->col2() - 2;
}

void TextViewer::DrawZoomIcon() {
  int col = window_->col2() - 4;
  int row = window_->row1();
  Screen().PutChar(col, row, '[', colours_.frame);
  Screen().PutChar(col + 1, row, kZoomMark, colours_.icons);
  Screen().PutChar(col + 2, row, ']', colours_.frame);
}

void TextViewer::Run() {
  OpenWindow();
  do {
    DrawView();
  } while (HandleKey(ReadKey()));
}

void TextViewer::Dispose() { window_.reset(); }

void TextViewer::DrawView() {
  DrawRows();
  if (vertical_bar_) DrawVerticalBar();
  if (horizontal_bar_) DrawHorizontalBar();
}

std::string TextViewer::RowText(int line) const {
  std::string text(static_cast<std::size_t>(std::max(text_columns(), 0)), ' ');
  if (line < 1 || line > line_count()) return text;
  const std::string& source = lines_[static_cast<std::size_t>(line - 1)];
  int end = std::min(line_width_, static_cast<int>(source.size()));
  for (int i = 0, index = first_column_ - 1; i < text_columns() && index < end; ++i, ++index)
    text[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(index)];
  return text;
}

void TextViewer::DrawRows() {
  for (int i = 0; i < text_rows(); ++i)
    Screen().Write(window_->col1() + 1, window_->row1() + 1 + i, colours_.body, RowText(top_ + i));
}

void TextViewer::DrawVerticalBar() {
  int col = window_->col2();
  int first = window_->row1() + 1;
  int last = window_->row2() - 1;
  if (last <= first) return;
  int cells = last - first - 1;
  DrawVerticalScrollBar(Screen(), col, first, last, ScrollMark(top_, std::max(line_count(), 1), cells), colours_.frame);
}

void TextViewer::DrawHorizontalBar() {
  int row = window_->row2();
  int first = window_->col1() + 1;
  int last = window_->col2() - 1;
  if (last <= first) return;
  int cells = last - first - 1;
  DrawHorizontalScrollBar(Screen(), row, first, last, ScrollMark(first_column_, horizontal_limit_, cells),
                          colours_.frame);
}

void TextViewer::ScrollTo(int line) { top_ = std::clamp(line, 1, std::max(line_count(), 1)); }

void TextViewer::ScrollSideways(int column) { first_column_ = std::clamp(column, 1, horizontal_limit_); }

// A window further on, while the bottom row still shows a line before the last.
void TextViewer::PageDown() {
  if (top_ + text_rows() - 1 < line_count()) ScrollTo(top_ + text_rows());
}

// The last window full, unless the last line already stands on the bottom row.
void TextViewer::LastPage() {
  if (top_ + text_rows() - 1 != line_count()) ScrollTo(line_count() - text_rows() + 1);
}

bool TextViewer::HandleKey(int key) {
  switch (key) {
    case key::kDown: ScrollTo(top_ + 1); break;
    case key::kUp: ScrollTo(top_ - 1); break;
    case key::kPgDn: PageDown(); break;
    case key::kPgUp: ScrollTo(top_ - text_rows()); break;
    case key::kCtrlPgDn: LastPage(); break;
    case key::kCtrlPgUp: ScrollTo(1); break;
    case key::kRight: ScrollSideways(first_column_ + 1); break;
    case key::kLeft: ScrollSideways(first_column_ - 1); break;
    case key::kHome: ScrollSideways(1); break;
    case key::kEnd: ScrollSideways(horizontal_limit_); break;
    case key::kEsc:
    case key::kF10:
    case key::kCloseIcon: return false;
    case key::kCtrlF5: MoveWindowWithKeys(*window_); break;
    case key::kF5:
      if (stretch_) ToggleZoom();
      break;
    case key::kLeftButton:
    case key::kDoubleClick: return Click(LastMouseCol(), LastMouseRow());
    default: break;
  }
  return true;
}

bool TextViewer::Click(int col, int row) {
  if (window_->OnCloseIcon(col, row)) return false;
  if (OnZoomIcon(col, row)) {
    ToggleZoom();
  } else if (window_->OnTopBorder(col, row)) {
    DragWindow(*window_, col, row);
  } else if (vertical_bar_ && col == window_->col2()) {
    ClickVerticalBar(row);
  } else if (horizontal_bar_ && row == window_->row2()) {
    ClickHorizontalBar(col);
  }
  return true;
}

void TextViewer::ClickVerticalBar(int row) {
  int first = window_->row1() + 1;
  int last = window_->row2() - 1;
  if (row == first) {
    ScrollTo(top_ - 1);
  } else if (row == last) {
    ScrollTo(top_ + 1);
  } else if (row > first && row < last) {
    ScrollTo(BarTrack{last - first - 1, std::max(line_count(), 1)}.PositionAt(row - first));
  }
}

void TextViewer::ClickHorizontalBar(int col) {
  int first = window_->col1() + 1;
  int last = window_->col2() - 1;
  if (col == first) {
    ScrollSideways(first_column_ - 1);
  } else if (col == last) {
    ScrollSideways(first_column_ + 1);
  } else if (col > first && col < last) {
    ScrollSideways(BarTrack{last - first - 1, horizontal_limit_}.PositionAt(col - first));
  }
}

}  // namespace ui
