#pragma once

#include <string>
#include <string_view>

namespace ui::terminal {

// When terminfo's delays ("$<5>", "$<2*>", "$<20/>") are kept, by the rules
// tputs follows: a delay is applied when it is mandatory ('/') or when the terminal
// has no XON/XOFF flow control (xon) and the line is at least as fast as its
// padding baud rate (pb). An applied delay becomes pad characters (NUL or pad) for
// the time it asks for at the line's speed; where the terminal has no pad character
// (npc) it is dropped, since a byte string cannot wait.
struct PaddingRules {
  bool xon = false;
  bool no_pad_character = false;
  int padding_baud = 0;  // pb, 0: not given
  long baud = 0;         // the line's output speed, 0: unknown
  char pad = '\0';
};

// The terminfo string capability `name` of the terminal set up, as it stands (its
// delays not yet applied); null when the terminal type has none.
const char* TerminfoString(const char* name);

// text with every delay marker replaced by its padding (usually nothing).
std::string ApplyPadding(std::string_view text, const PaddingRules& rules);

// The terminal type's control sequences, from its terminfo entry. Every string is
// held with its delays already applied or dropped, so that no "$<" is ever sent.
struct TerminalCaps {
  std::string cup;  // cursor address: row, column from 0
  std::string hpa;  // column address, from 0
  std::string cuf;  // n columns right
  std::string cub;  // n columns left
  std::string cud;  // n rows down
  std::string cuu;  // n rows up
  std::string cuf1;
  std::string cub1;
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
  std::string cursor_style;  // Ss: DECSCUSR style number (0 gives the terminal's own back)
  std::string clear;
  std::string enacs;
  std::string smacs;
  std::string rmacs;
  std::string acsc;
  std::string bel;
  std::string smam;
  std::string rmam;
  std::string rep;  // repeat a character n times
  std::string ech;  // erase n characters
  std::string el;   // erase to the end of the line
  bool auto_margin = true;
  bool delayed_wrap = true;       // xenl: writing the last column does not wrap yet
  bool background_erase = false;  // bce: erased cells take the current background
  bool mouse = false;             // kmous or XM: the terminal reports the mouse
  // rep also repeats characters outside ASCII. terminfo cannot say so; xterm
  // does, tmux 3.3 repeats ASCII alone whatever TERM says.
  bool repeats_any_character = false;
  int colours = 0;
  PaddingRules padding;

  // Reads the entry set up by setupterm(); the line speed is taken from fd.
  static TerminalCaps FromTerminfo(int fd = -1);

  std::string MoveTo(int col, int row) const;  // from 1
  std::string MoveToColumn(int col) const;     // from 1; empty without hpa
  std::string Right(int n) const;              // empty when the entry cannot
  std::string Left(int n) const;
  std::string Down(int n) const;  // empty when the entry cannot
  std::string Up(int n) const;
  std::string Foreground(int ansi_colour) const;
  std::string Background(int ansi_colour) const;
  std::string CursorStyle(int decscusr) const;
  std::string Erase(int n) const;  // empty without ech
  // What repeats the character just written n more times, empty where the entry
  // has no rep of that form (the character itself followed by a control sequence).
  std::string RepeatLast(int n) const;
  // The character the terminal shows for a VT100 line-drawing letter, 0 when its
  // set lacks it.
  char LineDrawing(char letter) const;
};

}  // namespace ui::terminal
