#include "ui/fields/field_label.h"

#include "ui/form.h"
#include "ui/toolkit.h"

namespace ui {

void FieldLabel::Set(std::string text, int field_col, int row) {
  text_ = std::move(text);
  col_ = field_col - 1 - static_cast<int>(text_.size());
  row_ = row;
}

void FieldLabel::Draw(bool focused) const {
  if (text_.empty()) return;
  Screen().Write(col_, row_, focused ? Look().label.focus : Look().label.normal, text_);
}

bool FieldLabel::Contains(int col, int row) const {
  return !text_.empty() && row == row_ && col >= col_ && col < col_ + static_cast<int>(text_.size());
}

void FieldMessage::Set(int col, int row, std::string text) {
  text_ = std::move(text);
  col_ = col;
  row_ = row;
}

void FieldMessage::Show() const {
  if (!text_.empty()) Screen().Write(col_, row_, Look().message, text_);
}

void FieldMessage::Erase() const {
  if (!text_.empty()) Screen().Write(col_, row_, Look().message, std::string(text_.size(), ' '));
}

}  // namespace ui
