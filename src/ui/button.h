#pragma once

#include <string>

#include "ui/form.h"

namespace ui {

// A push button: a box 3 rows high and 2 columns wider than its text (without the
// "~" marks), the text on the middle row. Enter, a click or its hot key end the form
// with the button's action as its result. Colours come from the global form look.
class Button : public FormItem {
 public:
  Button(int col, int row, std::string text, FormResult action, int hot_key);

  void Draw(bool focused) override;
  Reply HandleKey(int key) override;
  Reply HotKey(int key) override;
  bool Contains(int col, int row) const override;
  Reply Click(int key, int col, int row) override;

  int right() const;

 private:
  int col_, row_;
  std::string text_;
  FormResult action_;
  int hot_key_;
};

}  // namespace ui
