#include "ui/fields/text_field.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr std::uint8_t kEmptyCell = 250;  // middle dot

}  // namespace

TextField::TextField(int col, int row, int width, int max_length)
    : col_(col), row_(row), width_(width), max_length_(max_length) {}

void TextField::SetValue(std::string_view value) {
  whole_value_ = value;
  text_ = value.substr(0, static_cast<std::size_t>(max_length_));
  edited_ = false;
  cursor_ = std::min(cursor_, length());
  ScrollToCursor();
}

std::string TextField::Value() const { return edited_ ? text_ : whole_value_; }

void TextField::Draw(bool focused) {
  label_.Draw(focused);
  std::uint8_t attr = focused ? Look().field_focus : Look().field_normal;
  for (int cell = 0; cell < width_; ++cell) {
    int index = offset_ + cell;
    auto ch = index < length() ? static_cast<std::uint8_t>(text_[index]) : kEmptyCell;
    Screen().PutChar(col_ + cell, row_, ch, attr);
  }
  if (focused) ShowCursor();
}

void TextField::Enter() {
  focused_ = true;
  cursor_ = length();
  ScrollToCursor();
  Draw(true);
  message_.Show();
  SetCursorShape(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
}

void TextField::Leave() {
  focused_ = false;
  message_.Erase();
  offset_ = 0;
}

Reply TextField::HandleKey(int key) {
  switch (key) {
    case key::kIns: ToggleInsert(); break;
    case key::kBackspace:
      if (cursor_ > 0) Erase(--cursor_);
      break;
    case key::kDel:
      if (cursor_ < length()) Erase(cursor_);
      break;
    case key::kHome: MoveTo(0); break;
    case key::kEnd: MoveTo(length()); break;
    case key::kLeft: MoveTo(cursor_ - 1); break;
    case key::kRight: MoveTo(cursor_ + 1); break;
    case key::kAltD:
      text_.clear();
      edited_ = true;
      cursor_ = 0;
      break;
    case key::kForeign: Speaker().Beep(); break;
    default:
      if (key < key::kSpace || key > 255) return {};
      Type(static_cast<unsigned char>(key));
  }
  Refresh();
  return Reply::Done();
}

bool TextField::Contains(int col, int row) const {
  return (row == row_ && col >= col_ && col < col_ + width_) || label_.Contains(col, row);
}

Reply TextField::Click(int, int col, int row) {
  if (row == row_ && col >= col_ && col < col_ + width_) {
    MoveTo(offset_ + col - col_);
    Refresh();
  }
  return Reply::Done();
}

std::optional<char> TextField::Accept(int, unsigned char c) const { return static_cast<char>(c); }

void TextField::Type(unsigned char c) {
  bool full = length() >= max_length_;
  std::optional<char> stored;
  if (cursor_ < max_length_ && !(insert_ && full)) stored = Accept(cursor_, c);
  if (!stored) {
    Speaker().Beep();
    return;
  }
  if (insert_ || cursor_ == length())
    text_.insert(text_.begin() + cursor_, *stored);
  else
    text_[cursor_] = *stored;
  ++cursor_;
  edited_ = true;
}

void TextField::Erase(int position) {
  text_.erase(static_cast<std::size_t>(position), 1);
  edited_ = true;
}

void TextField::MoveTo(int position) { cursor_ = std::clamp(position, 0, length()); }

void TextField::ToggleInsert() {
  insert_ = !insert_;
  SetCursorShape(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
}

void TextField::Refresh() {
  ScrollToCursor();
  if (focused_) Draw(true);
}

// The cursor cell stays inside the window where it can; the window never reaches
// past the maximum length, so a cursor after the last possible character stands
// just right of the field.
void TextField::ScrollToCursor() {
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + width_) offset_ = cursor_ - width_ + 1;
  offset_ = std::clamp(offset_, 0, std::max(0, max_length_ - width_));
}

void TextField::ShowCursor() const { MoveCursor(col_ + cursor_ - offset_, row_); }

}  // namespace ui
