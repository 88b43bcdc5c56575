#pragma once

#include <string>

namespace ui {

// A field's label: on the field's row, ending two columns left of the field (one
// blank column between). Drawn in the form look's label colours.
class FieldLabel {
 public:
  void Set(std::string text, int field_col, int row);
  void Draw(bool focused) const;
  bool Contains(int col, int row) const;

 private:
  std::string text_;
  int col_ = 0;
  int row_ = 0;
};

// A field's message: shown at a fixed cell in the form look's message colour while
// the field has the focus, erased with as many spaces when it leaves.
class FieldMessage {
 public:
  void Set(int col, int row, std::string text);
  void Show() const;
  void Erase() const;

 private:
  std::string text_;
  int col_ = 0;
  int row_ = 0;
};

}  // namespace ui
