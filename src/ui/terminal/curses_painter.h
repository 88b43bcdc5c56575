#pragma once

#include <string>

#include "ui/backend.h"
#include "ui/cell_screen.h"
#include "ui/terminal/cell_style.h"

namespace ui::terminal {

// Draws the cell screen into ncurses' standard screen at the terminal's top-left
// corner: every byte as its code-page-437 glyph (or, outside UTF-8 locales, as a
// line-drawing or ASCII stand-in), never as a raw byte. Also owns the text
// cursor's visibility and style.
class CursesPainter {
 public:
  // Call after ncurses is started; sets up the colour pairs.
  CursesPainter(bool utf8, int output_fd);

  // Draws the cells that differ from previous (every cell when previous is null).
  void DrawCells(const CellScreen& screen, const CellScreen* previous);
  void PlaceCursor(const CursorState& cursor);
  // Sends the changes to the terminal.
  void Update();

  // Blanks the terminal and makes the next Update repaint every cell.
  void ClearAll();
  void ShowNotice(int width, int height);

  // After the terminal was given away: the cursor's visibility and style are
  // unknown and get sent again.
  void ForgetCursor();
  // What gives the user's cursor style back ("" when none was changed).
  std::string CursorStyleReset() const;
  // What restores the user's cursor style whatever was sent (for crash restore).
  std::string AnyCursorStyleReset() const { return style_reset_; }

  ColourMode colour_mode() const { return mode_; }

 private:
  void DrawCell(int col, int row, Cell cell);
  void SetVisibility(int visibility);
  void SendStyle();

  bool utf8_;
  int output_fd_;
  ColourMode mode_;
  std::string style_set_;    // Ss: takes the style number
  std::string style_reset_;  // Se
  int visibility_ = -1;      // as last given to curs_set, -1 unknown
  int wanted_style_ = 0;     // DECSCUSR number wanted, 0 none
  int sent_style_ = -1;      // as last sent, -1 unknown
  bool style_touched_ = false;
};

}  // namespace ui::terminal
