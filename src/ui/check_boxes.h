#pragma once

#include <string>
#include <vector>

#include "ui/form.h"

namespace ui {

// A group of check boxes, one per row from (col,row), in a field `width` columns
// wide and `height` rows high: "[X]" or "[ ]", a blank, the label with its "~" hot
// letter, padded to the width. Colours come from the global form look; a focus
// colour of 0 writes the current box's characters over the colours on screen.
// Up and Down move (wrapping), Space toggles, Enter goes to the next item; a hot
// letter (either case) or a click on a box row makes that box current, toggles it
// and gives the group the focus.
class CheckBoxes : public FormItem {
 public:
  CheckBoxes(int col, int row, int width, int height);

  void Add(std::string label, int hot_key, bool on);
  bool on(int box) const { return BoxAt(box).on; }  // box from 0
  int current() const { return current_; }
  int size() const { return static_cast<int>(boxes_.size()); }

  void Draw(bool focused) override;
  Reply HandleKey(int key) override;
  Reply HotKey(int key) override;
  bool Contains(int col, int row) const override;
  Reply Click(int key, int col, int row) override;

 private:
  struct Box {
    std::string label;
    int hot_key;
    bool on;
  };
  const Box& BoxAt(int box) const { return boxes_[static_cast<std::size_t>(box)]; }
  Box& BoxAt(int box) { return boxes_[static_cast<std::size_t>(box)]; }
  void DrawBox(int box);
  void Toggle(int box);

  int col_, row_, width_, height_;
  std::vector<Box> boxes_;
  int current_ = 0;
  bool focused_ = false;
};

}  // namespace ui
