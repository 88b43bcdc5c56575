#include "ui/menu.h"

#include <algorithm>
#include <cctype>

#include "ui/box.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace ui {

namespace {
constexpr int kMargin = 2;
}

Menu::Menu() = default;
Menu::~Menu() { Dispose(); }

void Menu::SetTopLeft(int col, int row) {
  col_ = col;
  row_ = row;
}

void Menu::AddItem(std::string text, int hot_key, std::string description) {
  items_.push_back({std::move(text), hot_key, std::move(description), false});
}

void Menu::AddSeparator() { items_.push_back({"-", 0, "", true}); }

void Menu::SetDescriptionPosition(int col, int row) {
  desc_col_ = col;
  desc_row_ = row;
}

void Menu::SetFrame(int style, std::string title) {
  frame_style_ = style;
  title_ = std::move(title);
}

void Menu::SetInitialItem(int position) { initial_ = position; }

int Menu::Width() const {
  int widest = 0;
  for (const Item& item : items_)
    if (!item.separator) widest = std::max(widest, HotTextLength(item.text));
  return widest + 2 * kMargin + 2;
}

bool Menu::Choosable(int position) const {
  return position >= 1 && position <= static_cast<int>(items_.size()) && !ItemOf(position).separator;
}

int Menu::Step(int from, int step) const {
  int count = static_cast<int>(items_.size());
  int position = from;
  for (int i = 0; i < count; ++i) {
    position = (position - 1 + step + count) % count + 1;
    if (Choosable(position)) return position;
  }
  return from;
}

int Menu::ItemAt(int col, int row) const {
  if (col <= col_ || col >= Right()) return 0;
  int position = row - row_;
  return Choosable(position) ? position : 0;
}

int Menu::HotItem(int key) const {
  if (key <= 0 || key >= 256) return 0;
  for (int position = 1; position <= static_cast<int>(items_.size()); ++position) {
    int hot = ItemOf(position).hot_key;
    if (hot > 0 && hot < 256 && std::toupper(hot) == std::toupper(key)) return position;
  }
  return 0;
}

void Menu::DrawItem(int position) {
  const Item& item = ItemOf(position);
  int row = row_ + position;
  if (item.separator) {
    DividerChars d = DividerStyle(frame_style_);
    Screen().PutChar(col_, row, d.left, frame_colour_);
    for (int col = col_ + 1; col < Right(); ++col) Screen().PutChar(col, row, d.line, frame_colour_);
    Screen().PutChar(Right(), row, d.right, frame_colour_);
    return;
  }
  bool lit = position == current_;
  Screen().WriteHot(col_ + 1 + kMargin, row, lit ? colours_.highlight : colours_.normal,
                    lit ? colours_.hot_highlight : colours_.hot, item.text);
}

void Menu::DrawItems() {
  for (int position = 1; position <= static_cast<int>(items_.size()); ++position) DrawItem(position);
}

void Menu::ClearDescription() {
  if (shown_description_ == 0) return;
  Screen().Write(desc_col_, desc_row_, Look().message, std::string(shown_description_, ' '));
  shown_description_ = 0;
}

void Menu::ShowDescription() {
  // The old description is blanked even when the new one covers it: the defined order.
  ClearDescription();
  if (desc_col_ == 0 || !Choosable(current_)) return;
  const std::string& text = ItemOf(current_).description;
  Screen().Write(desc_col_, desc_row_, Look().message, text);
  shown_description_ = text.size();
}

void Menu::Highlight(int position) {
  if (position == current_ || !Choosable(position)) return;
  int previous = current_;
  current_ = position;
  DrawItem(previous);
  DrawItem(current_);
  ShowDescription();
}

// Left button held: the highlight follows the pointer over choosable items; the
// release chooses what is highlighted then, wherever the pointer is.
int Menu::TrackMouse() {
  for (;;) {
    int key = ReadKey();
    if (key == key::kLeftRelease) return current_;
    if (key == key::kMouseDrag || key == key::kLeftButton || key == key::kDoubleClick) {
      int position = ItemAt(LastMouseCol(), LastMouseRow());
      if (position) Highlight(position);
    }
  }
}

int Menu::Run() {
  if (!window_) {
    WindowLook look;
    look.frame_style = frame_style_;
    look.border = frame_colour_;
    look.body = colours_.normal;
    look.title = title_colour_;
    look.title_text = title_;
    look.close_icon = close_icon_;
    window_ = std::make_unique<Window>(Rect{col_, row_, Right(), Bottom()}, look);
  }
  window_->Draw();
  SetCursorShape(CursorShape::Hidden);
  current_ = Choosable(initial_) ? initial_ : Step(initial_, 1);
  DrawItems();
  ShowDescription();
  int chosen = 0;
  while (!chosen) {
    int key = ReadKey();
    switch (key) {
      case key::kDown: Highlight(Step(current_, 1)); break;
      case key::kUp: Highlight(Step(current_, -1)); break;
      case key::kHome: Highlight(Step(0, 1)); break;
      case key::kEnd: Highlight(Step(static_cast<int>(items_.size()) + 1, -1)); break;
      case key::kEnter: chosen = current_; break;
      case key::kF1: Speaker().Tone(2000, 100); break;
      case key::kEsc:
        if (allow_esc_) {
          ClearDescription();
          return 0;
        }
        break;
      case key::kCloseIcon:
        if (close_icon_) {
          ClearDescription();
          return 0;
        }
        break;
      case key::kLeftButton:
      case key::kDoubleClick: {
        int position = ItemAt(LastMouseCol(), LastMouseRow());
        if (!position) break;
        Highlight(position);
        chosen = TrackMouse();
        break;
      }
      default:
        if (int position = HotItem(key)) {
          Highlight(position);
          chosen = position;
        }
    }
  }
  ClearDescription();
  return chosen;
}

void Menu::Dispose() { window_.reset(); }

}  // namespace ui
