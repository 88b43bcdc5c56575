#include "ui/button.h"

#include <cctype>

#include "ui/box.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace ui {

Button::Button(int col, int row, std::string text, FormResult action, int hot_key)
    : col_(col), row_(row), text_(std::move(text)), action_(action), hot_key_(hot_key) {}

int Button::right() const { return col_ + HotTextLength(text_) + 1; }

void Button::Draw(bool focused) {
  const FormLook& look = Look();
  std::uint8_t attr = focused ? look.button.focus : look.button.normal;
  std::uint8_t hot = focused ? look.button.hot_focus : look.button.hot_normal;
  DrawFrame(Screen(), {col_, row_, right(), row_ + 2}, {attr, focused ? 5 : 1});
  Screen().WriteHot(col_ + 1, row_ + 1, attr, hot, text_);
  if (focused) MoveCursor((col_ + right()) / 2, row_ + 1);
}

Reply Button::HandleKey(int key) {
  if (key == key::kEnter) return Reply::FinishWith(action_);
  return {};
}

Reply Button::HotKey(int key) {
  bool letter = hot_key_ < 256 && key < 256 && std::isalpha(hot_key_);
  bool match = letter ? std::toupper(key) == std::toupper(hot_key_) : key == hot_key_;
  return match ? Reply::FinishWith(action_) : Reply{};
}

bool Button::Contains(int col, int row) const {
  return col >= col_ && col <= right() && row >= row_ && row <= row_ + 2;
}

Reply Button::Click(int key, int, int) {
  if (key == key::kLeftButton || key == key::kDoubleClick) return Reply::FinishWith(action_);
  return Reply::Done();
}

}  // namespace ui
