#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "ui/cell_screen.h"

namespace ui {

class Window;

// A modal, scrollable view of an array of text lines in a framed window. The lines
// are not copied: they must outlive the viewer. Keys: Up/Down a line, PgUp/PgDn a
// window full, Ctrl+PgUp/Ctrl+PgDn the first/last window full, Left/Right/Home/End
// sideways within the horizontal limit, Esc/F10 or the close icon close, Ctrl+F5 or
// a drag of the top border move the window, F5 or the zoom icon zoom it (when it
// may be stretched). The window is drawn when the viewer runs and removed when it is
// disposed of (or destroyed).
class TextViewer {
 public:
  struct Colours {
    std::uint8_t frame = 23;  // the border, the scroll bars and the zoom icon's brackets
    std::uint8_t body = 27;   // the text
    std::uint8_t title = 31;
    std::uint8_t icons = 30;  // the close and zoom marks
  };

  TextViewer(std::span<const std::string> lines, int line_width);
  ~TextViewer();
  TextViewer(const TextViewer&) = delete;
  TextViewer& operator=(const TextViewer&) = delete;

  // The vertical bar replaces the right frame, the horizontal bar the bottom frame.
  void SetScrollBars(bool vertical, bool horizontal);
  // The highest first visible column; 1 keeps the view from scrolling sideways.
  void SetHorizontalLimit(int column);
  // Whether the window may be zoomed to the whole screen and back.
  void SetStretch(bool on) { stretch_ = on; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The window's rectangle and frame style.
  void SetPosition(const Rect& area, int frame_style);
  void SetColours(const Colours& colours) { colours_ = colours; }

  // Runs until the user closes the view; the window stays drawn until Dispose.
  void Run();
  void Dispose();

  // Line on the top text row and first visible column, both from 1.
  int top() const { return top_; }
  int first_column() const { return first_column_; }
  const Window* window() const { return window_.get(); }

 private:
  int line_count() const { return static_cast<int>(lines_.size()); }
  int text_rows() const;
  int text_columns() const;
  void OpenWindow();
  void Reopen(const Rect& area);
  void ToggleZoom();
  bool OnZoomIcon(int col, int row) const;
  void DrawZoomIcon();

  void DrawView();
  void DrawRows();
  std::string RowText(int line) const;
  void DrawVerticalBar();
  void DrawHorizontalBar();

  // Both return false when the view is closed.
  bool HandleKey(int key);
  bool Click(int col, int row);
  void ClickVerticalBar(int row);
  void ClickHorizontalBar(int col);
  void ScrollTo(int line);
  void ScrollSideways(int column);
  void PageDown();
  void LastPage();

  std::span<const std::string> lines_;
  int line_width_;
  bool vertical_bar_ = true;
  bool horizontal_bar_ = false;
  int horizontal_limit_ = 1;
  bool stretch_ = false;
  bool zoomed_ = false;
  std::string title_;
  Rect area_{1, 1, kColumns, kRows};
  Rect unzoomed_;
  int frame_style_ = 1;
  Colours colours_;
  int top_ = 1;
  int first_column_ = 1;
  std::unique_ptr<Window> window_;
};

}  // namespace ui
