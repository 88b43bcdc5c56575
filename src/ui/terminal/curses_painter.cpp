#include "ui/terminal/curses_painter.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "ui/cp437.h"
#include "ui/terminal/narrow_glyph.h"
#include "ui/terminal/small_terminal_notice.h"
#include "ui/terminal/tty_write.h"

namespace ui::terminal {
namespace {

// Cursor styles of the DECSCUSR sequence that terminfo's Ss sends.
constexpr int kSteadyBlock = 2;
constexpr int kSteadyUnderline = 4;

std::string StringCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

attr_t Attributes(const CellStyle& style) {
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.dim) attrs |= A_DIM;
  return attrs;
}

void InitPairs(ColourMode mode) {
  for (int pair = 1; pair <= PairCount(mode); ++pair) {
    PairColours colours = ColoursOfPair(pair, mode);
    init_pair(static_cast<short>(pair), colours.foreground, colours.background);
  }
}

}  // namespace

CursesPainter::CursesPainter(bool utf8, int output_fd) : utf8_(utf8), output_fd_(output_fd) {
  if (has_colors()) start_color();
  mode_ = ChooseColourMode(has_colors(), COLORS, COLOR_PAIRS);
  InitPairs(mode_);
  style_set_ = StringCapability("Ss");
  style_reset_ = StringCapability("Se");
}

void CursesPainter::DrawCell(int col, int row, Cell cell) {
  CellStyle style = StyleFor(cell.attr, mode_);
  std::uint8_t byte = style.blank ? ' ' : cell.ch;
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(byte)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, Attributes(style), style.pair, nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &glyph);
    return;
  }
  NarrowGlyph narrow = NarrowGlyphFor(byte);
  chtype ch = narrow.acs ? NCURSES_ACS(narrow.acs) : static_cast<chtype>(narrow.ascii);
  mvwaddch(stdscr, row - 1, col - 1, ch | Attributes(style) | COLOR_PAIR(style.pair));
}

void CursesPainter::DrawCells(const CellScreen& screen, const CellScreen* previous) {
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      if (!previous || !(previous->at(col, row) == screen.at(col, row)))
        DrawCell(col, row, screen.at(col, row));
}

void CursesPainter::SetVisibility(int visibility) {
  if (visibility == visibility_) return;
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
  visibility_ = visibility;
}

void CursesPainter::PlaceCursor(const CursorState& cursor) {
  bool visible = cursor.shape != CursorShape::Hidden && CellScreen::Inside(cursor.col, cursor.row);
  if (!visible) {
    leaveok(stdscr, TRUE);
    SetVisibility(0);
    return;
  }
  leaveok(stdscr, FALSE);
  wmove(stdscr, cursor.row - 1, cursor.col - 1);
  bool underline = cursor.shape == CursorShape::Underline;
  if (style_set_.empty()) {
    SetVisibility(underline ? 1 : 2);
    return;
  }
  SetVisibility(1);
  wanted_style_ = underline ? kSteadyUnderline : kSteadyBlock;
}

void CursesPainter::Update() {
  wnoutrefresh(stdscr);
  doupdate();
  SendStyle();
}

void CursesPainter::SendStyle() {
  if (wanted_style_ == 0 || wanted_style_ == sent_style_) return;
  const char* sequence = tiparm(style_set_.c_str(), wanted_style_);
  if (sequence) WriteToTerminal(output_fd_, sequence);
  sent_style_ = wanted_style_;
  style_touched_ = true;
}

void CursesPainter::ClearAll() {
  werase(stdscr);
  clearok(curscr, TRUE);
}

void CursesPainter::ShowNotice(int width, int height) {
  werase(stdscr);
  clearok(curscr, TRUE);
  for (const NoticeLine& line : SmallTerminalNotice(width, height))
    mvwaddnstr(stdscr, line.row, line.col, line.text.c_str(), static_cast<int>(line.text.size()));
  leaveok(stdscr, TRUE);
  SetVisibility(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesPainter::ForgetCursor() {
  visibility_ = -1;
  sent_style_ = -1;
}

std::string CursesPainter::CursorStyleReset() const {
  return style_touched_ ? style_reset_ : std::string();
}

}  // namespace ui::terminal
