#pragma once

#include <string>

namespace ui::terminal {

// The terminal type's control sequences, from its terminfo entry.
struct TerminalCaps {
  std::string cup;  // cursor address: row, column from 0
  std::string setaf;
  std::string setab;
  std::string sgr0;
  std::string bold;
  std::string rev;
  std::string smcup;
  std::string rmcup;
  std::string civis;
  std::string cnorm;
  std::string cvvis;
  std::string cursor_style;        // Ss: DECSCUSR style number
  std::string cursor_style_reset;  // Se
  std::string clear;
  std::string smacs;
  std::string rmacs;
  std::string acsc;
  std::string bel;
  std::string smam;
  std::string rmam;
  bool auto_margin = true;
  bool delayed_wrap = true;  // xenl: writing the last column does not wrap yet
  int colours = 0;

  // Reads the entry set up by setupterm().
  static TerminalCaps FromTerminfo();

  std::string MoveTo(int col, int row) const;  // from 1
  std::string Foreground(int ansi_colour) const;
  std::string Background(int ansi_colour) const;
  std::string CursorStyle(int decscusr) const;
  // The character the terminal shows for a VT100 line-drawing letter, 0 when its
  // set lacks it.
  char LineDrawing(char letter) const;
};

}  // namespace ui::terminal
