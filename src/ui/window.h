#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/cell_screen.h"
#include "ui/toolkit.h"

namespace ui {

struct WindowLook {
  int frame_style = 1;
  std::uint8_t border = 7;
  std::uint8_t body = 7;
  std::uint8_t title = 7;
  std::uint8_t icons = 7;
  std::string title_text;
  bool close_icon = false;
  bool shadow = true;
};

// A framed window over the screen. Drawing it keeps the cells under it (shadow
// included), the cursor and the mouse pointer state; removing it gives them back.
// Windows stack: remove them in reverse order. A window that does not fit the
// screen ends the program with the toolkit's message.
class Window {
 public:
  Window(const Rect& area, WindowLook look);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Draw();
  void Remove();
  bool drawn() const { return drawn_; }

  // Moves the drawn window (frame and contents) so that its top-left corner stands
  // at (col, row), clamped so that it stays on the screen.
  void MoveTo(int col, int row);

  int col1() const { return col1_; }
  int row1() const { return row1_; }
  int col2() const { return col2_; }
  int row2() const { return row2_; }
  Rect area() const { return {col1_, row1_, col2_, row2_}; }
  const WindowLook& look() const { return look_; }
  void set_title(std::string title) { look_.title_text = std::move(title); }

  // Title centred on the top border; with a close icon, 4 columns at each end stay free.
  void DrawTitle();
  bool OnCloseIcon(int col, int row) const;
  bool OnTopBorder(int col, int row) const;

 private:
  struct Saved {
    std::vector<Cell> cells;
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  };
  Saved SaveArea() const;
  void RestoreArea(const Saved& saved);
  void DrawFrameAndBody();

  int col1_, row1_, col2_, row2_;
  WindowLook look_;
  bool drawn_ = false;
  Saved under_;
  CursorState saved_cursor_;
  MousePointer saved_pointer_;
};

}  // namespace ui
