#include "ui/fields/text_field.h"

#include <algorithm>

#include "common/utf8.h"
#include "ui/cp437.h"
#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/shown_text.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr std::uint8_t kEmptyCell = 250;  // middle dot
}  // namespace

TextField::TextField(int col, int row, int width, int max_length, FieldText text)
    : col_(col), row_(row), width_(width), max_length_(max_length), coding_(text) {}

void TextField::SetValue(std::string_view value) {
  whole_value_ = value;
  text_ = value.substr(0, static_cast<std::size_t>(max_length_));
  edited_ = false;
  SplitCharacters();
  cursor_ = std::min(cursor_, length());
  ScrollToCursor();
}

std::string TextField::Value() const { return edited_ ? text_ : whole_value_; }

void TextField::Draw(bool focused) {
  label_.Draw(focused);
  std::uint8_t attr = focused ? Look().field.focus : Look().field.normal;
  for (int cell = 0; cell < width_; ++cell) {
    int index = offset_ + cell;
    std::uint8_t ch = index < length() ? GlyphOf(index) : kEmptyCell;
    Screen().PutChar(col_ + cell, row_, ch, attr);
  }
  if (focused) ShowCursor();
}

void TextField::Enter() {
  focused_ = true;
  cursor_ = length();
  ScrollToCursor();
  // Drawn again although the form has just drawn it focused: defined behaviour.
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
      SplitCharacters();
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

std::size_t TextField::ByteOf(int index) const {
  return index < length() ? starts_[static_cast<std::size_t>(index)] : text_.size();
}

std::uint8_t TextField::GlyphOf(int index) const {
  std::string_view rest = std::string_view(text_).substr(ByteOf(index));
  return coding_ == FieldText::FileSystem ? FirstShownChar(rest).glyph : static_cast<std::uint8_t>(rest[0]);
}

int TextField::IndexAt(std::size_t byte) const {
  auto it = std::lower_bound(starts_.begin(), starts_.end(), byte);
  return static_cast<int>(it - starts_.begin());
}

void TextField::SplitCharacters() {
  starts_.clear();
  std::string_view rest = text_;
  while (!rest.empty()) {
    starts_.push_back(text_.size() - rest.size());
    rest.remove_prefix(coding_ == FieldText::FileSystem ? FirstShownChar(rest).length : 1);
  }
}

std::string TextField::Stored(char c) const {
  auto byte = static_cast<std::uint8_t>(c);
  if (coding_ == FieldText::Cp437 || byte < 0x80) return std::string(1, c);
  return talvo::EncodeUtf8(Cp437ToUnicode(byte));
}

// Puts `with` in place of `bytes` bytes at character `index`; the cursor then
// stands after what was put there. Removing bytes can join the bytes around them
// into one character, so the characters are counted afresh.
void TextField::Replace(int index, std::size_t bytes, const std::string& with) {
  std::size_t at = ByteOf(index);
  text_.replace(at, bytes, with);
  SplitCharacters();
  cursor_ = std::min(IndexAt(at + with.size()), length());
  edited_ = true;
}

void TextField::Type(unsigned char c) {
  if (!Place(c)) Speaker().Beep();
}

void TextField::Paste() {
  const PastedText& paste = LastPaste();
  if (paste.lines.empty()) return;
  bool refused = false;
  for (int code : paste.lines.front()) {
    if (!key::IsCharacter(code) || !Place(static_cast<unsigned char>(code))) refused = true;
  }
  if (refused) Speaker().Beep();
  Refresh();
}

bool TextField::Place(unsigned char c) {
  bool overwrite = !insert_ && cursor_ < length();
  std::size_t replaced = overwrite ? BytesOf(cursor_) : 0;
  int room = max_length_ - static_cast<int>(text_.size() - replaced);
  std::optional<char> accepted;
  if (room > 0) accepted = Accept(cursor_, c);
  std::string stored = accepted ? Stored(*accepted) : std::string();
  if (!accepted || static_cast<int>(stored.size()) > room) return false;
  Replace(cursor_, replaced, stored);
  return true;
}

void TextField::Erase(int position) { Replace(position, BytesOf(position), {}); }

void TextField::MoveTo(int position) { cursor_ = std::clamp(position, 0, length()); }

void TextField::ToggleInsert() {
  insert_ = !insert_;
  SetCursorShape(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
}

void TextField::Refresh() {
  ScrollToCursor();
  if (focused_) Draw(true);
}

// A field that can hold more bytes than it has cells scrolls: the cursor cell
// stays inside the window, and the window reaches no further than the empty cell
// after the text's end, so that no cell is left empty while text before the window
// is hidden. A cursor after the last character thus stands on the last cell with
// the end of the text before it. A field whose capacity fits its cells never
// scrolls; the cursor after its last possible character stands just right of it
// (a one-character masked field).
void TextField::ScrollToCursor() {
  if (max_length_ <= width_) {
    offset_ = 0;
    return;
  }
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + width_) offset_ = cursor_ - width_ + 1;
  offset_ = std::clamp(offset_, 0, std::max(0, length() + 1 - width_));
}

void TextField::ShowCursor() const { MoveCursor(col_ + cursor_ - offset_, row_); }

}  // namespace ui
