#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/fields/field_label.h"
#include "ui/form.h"

namespace ui {

// How a field's bytes stand for characters. Cp437: one byte per character and
// cell. FileSystem: a file-system name, UTF-8 in practice; a valid UTF-8 sequence of
// a character that code page 437 has takes one cell as that glyph (every other byte
// takes a cell of its own), and a typed character is stored as its UTF-8 bytes.
enum class FieldText { Cp437, FileSystem };

// A one-row text field of `width` cells holding up to `max_length` bytes; the cells
// show a window of the text that scrolls sideways with the cursor, one character
// per cell, empty cells as a middle dot. When the field holds more bytes than it
// has cells, the cursor always stands in one of them: after the last character it
// stands on the empty cell that follows the text's end. Overwrite mode (underline cursor) at
// first; Ins toggles insert mode (half-block cursor). Backspace, Del, Home, End,
// Left, Right (up to just after the last character) and Alt-D (erase all) edit it;
// a character that cannot be placed is refused with the beep.
class TextField : public FormItem {
 public:
  TextField(int col, int row, int width, int max_length, FieldText text = FieldText::Cp437);

  void SetValue(std::string_view value);
  // The text as edited, or the whole value set when nothing was changed.
  std::string Value() const;

  void SetLabel(std::string text) { label_.Set(std::move(text), col_, row_); }
  void SetMessage(int col, int row, std::string text) { message_.Set(col, row, std::move(text)); }

  void Draw(bool focused) override;
  void Enter() override;
  void Leave() override;
  Reply HandleKey(int key) override;
  bool Contains(int col, int row) const override;
  Reply Click(int key, int col, int row) override;
  // Types the paste's first line; one beep when any of it was refused.
  void Paste() override;

  // In characters from the start of the text.
  int cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

 protected:
  // The code-page character that `c` typed at `position` becomes; none refuses it.
  virtual std::optional<char> Accept(int position, unsigned char c) const;

 private:
  // In characters.
  int length() const { return static_cast<int>(starts_.size()); }
  // Where character `index` starts in text_ (the byte count for `index` = length()).
  std::size_t ByteOf(int index) const;
  std::size_t BytesOf(int index) const { return ByteOf(index + 1) - ByteOf(index); }
  std::uint8_t GlyphOf(int index) const;
  // The character that starts at or next after byte `byte`.
  int IndexAt(std::size_t byte) const;
  void SplitCharacters();
  std::string Stored(char c) const;
  void Replace(int index, std::size_t bytes, const std::string& with);
  void Type(unsigned char c);
  // Type without the beep: false when the character was refused.
  bool Place(unsigned char c);
  void Erase(int position);
  void MoveTo(int position);
  void ToggleInsert();
  void Refresh();
  void ScrollToCursor();
  void ShowCursor() const;

  int col_, row_, width_, max_length_;
  FieldText coding_;
  std::string text_;
  std::vector<std::size_t> starts_;  // where each character of text_ starts
  std::string whole_value_;
  bool edited_ = false;
  int cursor_ = 0;
  int offset_ = 0;
  bool insert_ = false;
  bool focused_ = false;
  FieldLabel label_;
  FieldMessage message_;
};

}  // namespace ui
