#pragma once

#include <string>

#include "ui/backend.h"
#include "ui/cell_screen.h"
#include "ui/terminal/cell_style.h"
#include "ui/terminal/glyph_choice.h"
#include "ui/terminal/terminal_caps.h"

namespace ui::terminal {

// Turns cell screens into the terminal's control sequences, keeping track of what
// the terminal shows (cursor position, colours and attributes, cursor visibility
// and style) so that each frame sends only the cells that changed, with the
// fewest colour changes: only the parts of the pen that differ are set, in one
// SGR sequence where the terminal uses them.
//
// The program draws this way instead of through ncurses' refresh: ncurses sends
// both colours on every change of colour pair and resets all attributes after
// every refresh, about a third more bytes for a step in a menu.
//
// Every byte of a cell goes out as its code-page-437 glyph (GlyphTable): its
// character in the locale's character set, else the terminal's line-drawing set,
// else an ASCII stand-in. No byte of text reaches the terminal raw.
//
// Runs of one cell go out as the cell and rep where the entry has it, or, for
// blanks where background colour erase makes it exact, as ech or el; the cursor
// moves by the shortest of cup, hpa, cuf and cub.
class Renderer {
 public:
  Renderer(TerminalCaps caps, const Encoder& encode);
  // UTF-8, or ASCII alone (as in the C locale).
  Renderer(TerminalCaps caps, bool utf8);

  // What turns the terminal's screen from shown into next; with shown null the
  // screen is cleared and drawn whole. The screen stands at the top-left corner.
  void Frame(const CellScreen* shown, const CellScreen& next, std::string& out);
  // Cursor position, visibility and style; call after Frame.
  void Cursor(const CursorState& cursor, std::string& out);
  // The notice for a terminal smaller than 80 x 25, on a cleared screen.
  void Notice(int width, int height, std::string& out);

  // What the terminal shows is unknown (after it was given away).
  void Forget();
  // What the terminal needs once when it is taken over: enacs where the
  // line-drawing set is used and the entry has it.
  std::string Start() const;
  // Default colours and attributes, the normal character set, visible cursor in
  // the user's style.
  std::string Restore() const;

  ColourMode colour_mode() const { return mode_; }
  const TerminalCaps& caps() const { return caps_; }

 private:
  struct Pen {
    CellStyle style;
    int line_drawing = 0;  // 1 on, 0 off, -1 unknown
  };

  std::string Move(int col, int row) const;
  void MoveTo(int col, int row, std::string& out);
  void ResetPen(std::string& out);
  void SetStyle(const CellStyle& style, std::string& out);
  void SetLineDrawing(bool on, std::string& out);
  void PutCell(int col, int row, Cell cell, std::string& out);
  void PutGlyph(std::uint8_t byte, std::string& out);
  // Writes a run of count equal cells from col in fewer bytes than one by one,
  // if it can; false when it cannot.
  bool PutRun(int col, int row, Cell cell, int count, std::string& out);
  bool WorthBridging(const CellScreen& next, int from_col, int to_col, int row);
  // Sends the changed cell at col, row: as a run of equal cells where that is
  // shorter, else alone, followed by the unchanged cells up to the next change when
  // rewriting them is shorter than moving the cursor. Returns the last column sent.
  int SendChange(const CellScreen* shown, const CellScreen& next, int col, int row, std::string& out);
  void SetVisibility(int visibility, std::string& out);

  TerminalCaps caps_;
  GlyphTable glyphs_;
  ColourMode mode_;
  int col_ = -1;  // where the terminal's cursor is, -1: unknown
  int row_ = -1;
  Pen pen_;
  bool pen_known_ = false;
  int visibility_ = -1;  // 0 hidden, 1 normal, 2 very visible, -1 unknown
  int style_sent_ = -1;
  bool style_touched_ = false;
};

// Joins SGR sequences ("ESC [ ... m") into one; others are kept as they are.
std::string JoinSgr(const std::string& a, const std::string& b);

}  // namespace ui::terminal
