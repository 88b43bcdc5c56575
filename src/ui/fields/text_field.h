#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/fields/field_label.h"
#include "ui/form.h"

namespace ui {

// A one-row text field of `width` cells holding up to `max_length` characters (code
// page 437 bytes); the cells show a window of the text that scrolls sideways with
// the cursor, empty cells as a middle dot. Overwrite mode (underline cursor) at
// first; Ins toggles insert mode (half-block cursor). Backspace, Del, Home, End,
// Left, Right (up to just after the last character) and Alt-D (erase all) edit it;
// a character that cannot be placed is refused with the beep.
class TextField : public FormItem {
 public:
  TextField(int col, int row, int width, int max_length);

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

  int cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

 protected:
  // The byte stored for character `c` typed at `position`; none refuses it.
  virtual std::optional<char> Accept(int position, unsigned char c) const;

 private:
  int length() const { return static_cast<int>(text_.size()); }
  void Type(unsigned char c);
  void Erase(int position);
  void MoveTo(int position);
  void ToggleInsert();
  void Refresh();
  void ScrollToCursor();
  void ShowCursor() const;

  int col_, row_, width_, max_length_;
  std::string text_;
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
