#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

// A modal pop-up menu of items with hot letters and description lines. The window
// is drawn when the menu runs and removed when it is disposed of (or destroyed).
class Menu {
 public:
  // The items' colours, as SetColours gives them.
  struct Colours {
    std::uint8_t hot_highlight = 30;  // the highlighted item's hot letter
    std::uint8_t highlight = 127;     // the rest of the highlighted item
    std::uint8_t hot = 31;            // the other items' hot letters
    std::uint8_t normal = 26;         // the other items' text and the menu interior
    std::uint8_t disabled = 28;       // items that cannot be chosen
  };

  Menu();
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  void SetTopLeft(int col, int row);
  // Item text with "~" around its hot letter; hot_key 0 for none.
  void AddItem(std::string text, int hot_key, std::string description);
  void AddSeparator();
  void SetDescriptionPosition(int col, int row);
  void SetColours(const Colours& colours) { colours_ = colours; }
  void SetFrame(int style, std::string title);
  void SetInitialItem(int position);
  void SetCloseIcon(bool on) { close_icon_ = on; }
  void SetAllowEsc(bool on) { allow_esc_ = on; }

  // Runs until an item is chosen; returns its position (from 1), or 0 for Esc when
  // allowed.
  int Run();
  void Dispose();

  int highlighted() const { return current_; }

 private:
  struct Item {
    std::string text;
    int hot_key = 0;
    std::string description;
    bool separator = false;
  };
  const Item& ItemOf(int position) const { return items_[static_cast<std::size_t>(position - 1)]; }  // from 1
  int Width() const;
  int Right() const { return col_ + Width() - 1; }
  int Bottom() const { return row_ + static_cast<int>(items_.size()) + 1; }
  bool Choosable(int position) const;
  int Step(int from, int step) const;
  int ItemAt(int col, int row) const;
  int HotItem(int key) const;
  void DrawItems();
  void DrawItem(int position);
  void Highlight(int position);
  void ClearDescription();
  void ShowDescription();
  int TrackMouse();

  std::vector<Item> items_;
  int col_ = 1, row_ = 1;
  int desc_col_ = 0, desc_row_ = 0;
  Colours colours_;
  std::uint8_t frame_colour_ = 23;  // the border and the separators
  std::uint8_t title_colour_ = 30;
  int frame_style_ = 1;
  std::string title_;
  int initial_ = 1;
  int current_ = 1;
  std::size_t shown_description_ = 0;  // length of the description on screen
  bool close_icon_ = true;
  bool allow_esc_ = true;
  std::unique_ptr<Window> window_;
};

}  // namespace ui
