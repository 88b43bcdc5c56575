#include "ui/check_boxes.h"

#include <cctype>

#include "ui/keys.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

bool SameKey(int key, int hot_key) {
  if (key <= 0 || key > 255 || hot_key <= 0 || hot_key > 255) return key == hot_key;
  return std::toupper(key) == std::toupper(hot_key);
}

}  // namespace

CheckBoxes::CheckBoxes(int col, int row, int width, int height)
    : col_(col), row_(row), width_(width), height_(height) {}

void CheckBoxes::Add(std::string label, int hot_key, bool on) { boxes_.push_back({std::move(label), hot_key, on}); }

void CheckBoxes::DrawBox(int box) {
  const FormLook& look = Look();
  const Box& b = BoxAt(box);
  std::string text = std::string(b.on ? "[X]" : "[ ]") + " " + b.label;
  int padding = width_ - HotTextLength(text);
  if (padding > 0) text.append(static_cast<std::size_t>(padding), ' ');
  int row = row_ + box;
  bool lit = focused_ && box == current_;
  if (!lit) {
    Screen().WriteHot(col_, row, look.check.normal, look.check.hot_normal, text);
    return;
  }
  // With focus colour 0 each cell keeps its attribute: write over what is there.
  int col = col_;
  bool hot = false;
  for (char c : text) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    std::uint8_t attr = hot ? look.check.hot_focus : look.check.focus;
    if (attr == 0) attr = Screen().at(col, row).attr;
    Screen().PutChar(col++, row, static_cast<std::uint8_t>(c), attr);
  }
  MoveCursor(col_ + 1, row);
}

void CheckBoxes::Draw(bool focused) {
  focused_ = focused;
  for (int box = 0; box < size() && box < height_; ++box) DrawBox(box);
}

void CheckBoxes::Toggle(int box) {
  BoxAt(box).on = !BoxAt(box).on;
  current_ = box;
}

Reply CheckBoxes::HandleKey(int key) {
  if (boxes_.empty()) return {};
  switch (key) {
    case key::kUp: current_ = (current_ + size() - 1) % size(); break;
    case key::kDown: current_ = (current_ + 1) % size(); break;
    case key::kSpace: Toggle(current_); break;
    case key::kEnter: return {Reply::NextItem};
    default: return {};
  }
  Draw(true);
  return Reply::Done();
}

Reply CheckBoxes::HotKey(int key) {
  for (int box = 0; box < size(); ++box) {
    if (!SameKey(key, BoxAt(box).hot_key)) continue;
    Toggle(box);
    if (focused_) Draw(true);
    return {Reply::TakeFocus};
  }
  return {};
}

bool CheckBoxes::Contains(int col, int row) const {
  return col >= col_ && col < col_ + width_ && row >= row_ && row < row_ + height_;
}

Reply CheckBoxes::Click(int key, int, int row) {
  int box = row - row_;
  if ((key == key::kLeftButton || key == key::kDoubleClick) && box >= 0 && box < size()) {
    Toggle(box);
    Draw(true);
  }
  return Reply::Done();
}

}  // namespace ui
