#include "ui/window.h"

#include <algorithm>

#include "ui/box.h"

namespace ui {

Window::Window(const Rect& area, WindowLook look)
    : col1_(area.col1), row1_(area.row1), col2_(area.col2), row2_(area.row2), look_(std::move(look)) {
  bool fits = col1_ >= 1 && row1_ >= 1 && col2_ <= kColumns && row2_ <= kRows && col1_ < col2_ && row1_ < row2_;
  // Exit code 0 is the defined code for a window that does not fit, not a mistake.
  if (!fits) FatalExit("WinTOT error: Invalid window dimensions", 0);
}

Window::~Window() {
  if (drawn_) Remove();
}

Window::Saved Window::SaveArea() const {
  Saved saved;
  saved.col1 = col1_;
  saved.row1 = row1_;
  saved.col2 = std::min(col2_ + (look_.shadow ? 2 : 0), kColumns);
  saved.row2 = std::min(row2_ + (look_.shadow ? 1 : 0), kRows);
  for (int row = saved.row1; row <= saved.row2; ++row)
    for (int col = saved.col1; col <= saved.col2; ++col) saved.cells.push_back(Screen().at(col, row));
  return saved;
}

void Window::RestoreArea(const Saved& saved) {
  auto cell = saved.cells.begin();
  for (int row = saved.row1; row <= saved.row2; ++row)
    for (int col = saved.col1; col <= saved.col2; ++col) Screen().Put(col, row, *cell++);
}

void Window::DrawTitle() {
  int left = col1_ + 1 + (look_.close_icon ? 4 : 0);
  int right = col2_ - 1 - (look_.close_icon ? 4 : 0);
  std::string title = look_.title_text;
  int room = right - left + 1;
  if (static_cast<int>(title.size()) > room) title.resize(static_cast<std::size_t>(std::max(room, 0)));
  Screen().WriteBetween(left, right, row1_, look_.title, title);
}

void Window::DrawFrameAndBody() {
  CellScreen& s = Screen();
  DrawFrame(s, area(), {look_.border, look_.frame_style});
  s.Fill(col1_ + 1, row1_ + 1, col2_ - 1, row2_ - 1, ' ', look_.body);
  if (!look_.title_text.empty()) DrawTitle();
  if (look_.close_icon) {
    s.PutChar(col1_ + 2, row1_, '[', look_.border);
    s.PutChar(col1_ + 3, row1_, 254, look_.icons);
    s.PutChar(col1_ + 4, row1_, ']', look_.border);
  }
  if (look_.shadow) DrawShadow(s, area());
}

void Window::Draw() {
  if (drawn_) return;
  under_ = SaveArea();
  saved_cursor_ = Cursor();
  saved_pointer_ = Pointer();
  ShowPointer();
  DrawFrameAndBody();
  drawn_ = true;
}

void Window::Remove() {
  if (!drawn_) return;
  RestoreArea(under_);
  Cursor() = saved_cursor_;
  Pointer() = saved_pointer_;
  drawn_ = false;
}

// Only the icon's mark counts; its brackets are top border like the rest.
bool Window::OnCloseIcon(int col, int row) const { return look_.close_icon && row == row1_ && col == col1_ + 3; }

bool Window::OnTopBorder(int col, int row) const { return row == row1_ && col >= col1_ && col <= col2_; }

void Window::MoveTo(int col, int row) {
  int width = col2_ - col1_;
  int height = row2_ - row1_;
  col = std::clamp(col, 1, kColumns - width);
  row = std::clamp(row, 1, kRows - height);
  if (!drawn_ || (col == col1_ && row == row1_)) return;
  std::vector<Cell> face;
  for (int r = row1_; r <= row2_; ++r)
    for (int c = col1_; c <= col2_; ++c) face.push_back(Screen().at(c, r));
  RestoreArea(under_);
  col1_ = col;
  row1_ = row;
  col2_ = col + width;
  row2_ = row + height;
  under_ = SaveArea();
  auto cell = face.begin();
  for (int r = row1_; r <= row2_; ++r)
    for (int c = col1_; c <= col2_; ++c) Screen().Put(c, r, *cell++);
  if (look_.shadow) DrawShadow(Screen(), area());
}

}  // namespace ui
