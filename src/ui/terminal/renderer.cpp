#include "ui/terminal/renderer.h"

#include <utility>

#include "ui/terminal/small_terminal_notice.h"

namespace ui::terminal {
namespace {

// Whether the cell differs from what the terminal shows (everything differs before
// the first frame).
bool Changed(const CellScreen* shown, const CellScreen& next, int col, int row) {
  return !shown || !(shown->at(col, row) == next.at(col, row));
}

// Cursor styles of the DECSCUSR sequence that terminfo's Ss sends. Style 0 is the
// terminal's own default, the nearest to the shape it had at start-up (which no
// terminal reports); the usual entries' Se would set the steady block (2) instead.
constexpr int kTerminalsOwnStyle = 0;
constexpr int kSteadyBlock = 2;
constexpr int kSteadyUnderline = 4;

bool IsSgr(const std::string& s) {
  if (s.size() < 3 || s[0] != '\033' || s[1] != '[' || s.back() != 'm') return false;
  for (std::size_t i = 2; i + 1 < s.size(); ++i)
    if (!((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) return false;
  return true;
}

}  // namespace

std::string JoinSgr(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (!IsSgr(a) || !IsSgr(b)) return a + b;
  std::string pa = a.substr(2, a.size() - 3), pb = b.substr(2, b.size() - 3);
  if (pa.empty() || pb.empty()) return a + b;  // "ESC [ m" resets
  return "\033[" + pa + ";" + pb + "m";
}

Renderer::Renderer(TerminalCaps caps, const Encoder& encode)
    : caps_(std::move(caps)), glyphs_(encode, caps_), mode_(ChooseColourMode(caps_.colours)) {}

Renderer::Renderer(TerminalCaps caps, bool utf8)
    : Renderer(std::move(caps), Encoder(utf8 ? EncodeUtf8 : EncodeAscii)) {}

void Renderer::Forget() {
  col_ = row_ = -1;
  pen_known_ = false;
  visibility_ = -1;
  style_sent_ = -1;
}

std::string Renderer::Move(int col, int row) const {
  std::string best = caps_.MoveTo(col, row);
  if (col_ < 1 || row_ < 1) return best;
  // Relative: up or down by a count, then along the row.
  std::string vertical;
  if (row > row_) vertical = caps_.Down(row - row_);
  if (row < row_) vertical = caps_.Up(row_ - row);
  if (row != row_ && vertical.empty()) return best;
  std::string along;
  if (col != col_) {
    auto shorter = [&along](std::string candidate) {
      if (!candidate.empty() && (along.empty() || candidate.size() < along.size())) along = std::move(candidate);
    };
    shorter(caps_.MoveToColumn(col));
    shorter(col > col_ ? caps_.Right(col - col_) : caps_.Left(col_ - col));
    if (along.empty()) return best;
  }
  if (vertical.size() + along.size() < best.size()) best = vertical + along;
  return best;
}

void Renderer::MoveTo(int col, int row, std::string& out) {
  if (col == col_ && row == row_) return;
  out += Move(col, row);
  col_ = col;
  row_ = row;
}

void Renderer::ResetPen(std::string& out) {
  out += caps_.sgr0;
  pen_ = Pen{};
  // sgr0 ends the line-drawing set where it holds rmacs (xterm's "ESC ( B").
  bool ends_line_drawing = caps_.rmacs.empty() || caps_.sgr0.find(caps_.rmacs) != std::string::npos;
  pen_.line_drawing = ends_line_drawing ? 0 : -1;
  pen_known_ = true;
}

void Renderer::SetStyle(const CellStyle& style, std::string& out) {
  const CellStyle& now = pen_.style;
  if (pen_known_ && now == style) return;
  if (!pen_known_ || (now.bold && !style.bold) || (now.reverse && !style.reverse) || (now.fg >= 0 && style.fg < 0) ||
      (now.bg >= 0 && style.bg < 0))
    ResetPen(out);
  std::string sgr;
  if (style.bold && !pen_.style.bold) sgr = JoinSgr(sgr, caps_.bold);
  if (style.reverse && !pen_.style.reverse) sgr = JoinSgr(sgr, caps_.rev);
  if (style.fg >= 0 && style.fg != pen_.style.fg) sgr = JoinSgr(sgr, caps_.Foreground(style.fg));
  if (style.bg >= 0 && style.bg != pen_.style.bg) sgr = JoinSgr(sgr, caps_.Background(style.bg));
  out += sgr;
  pen_.style = style;
}

void Renderer::SetLineDrawing(bool on, std::string& out) {
  if (pen_.line_drawing == (on ? 1 : 0)) return;
  out += on ? caps_.smacs : caps_.rmacs;
  pen_.line_drawing = on ? 1 : 0;
}

void Renderer::PutGlyph(std::uint8_t byte, std::string& out) {
  const Glyph& glyph = glyphs_[byte];
  if (glyph.line_drawing) SetLineDrawing(true, out);
  else if (!caps_.rmacs.empty() && pen_.line_drawing != 0) SetLineDrawing(false, out);
  out += glyph.text;
}

bool Renderer::PutRun(int col, int row, Cell cell, int count, std::string& out) {
  const Glyph& glyph = glyphs_[cell.ch];
  CellStyle style = StyleFor(cell.attr, mode_);
  std::size_t one_by_one = glyph.text.size() * static_cast<std::size_t>(count);
  bool one_byte = glyph.text.size() == 1 && static_cast<unsigned char>(glyph.text[0]) < 0x80;
  std::string repeat = one_byte || caps_.repeats_any_character ? caps_.RepeatLast(count - 1) : std::string();
  if (!repeat.empty() && glyph.text.size() + repeat.size() < one_by_one) {
    MoveTo(col, row, out);
    SetStyle(style, out);
    PutGlyph(cell.ch, out);
    out += repeat;
  } else if (glyph.blank && caps_.background_erase && !style.reverse) {
    // The erased cells take the pen's background; a blank shows nothing else.
    bool to_end = col + count - 1 == kColumns;
    std::string erase = to_end && !caps_.el.empty() ? caps_.el : caps_.Erase(count);
    if (erase.empty()) return false;
    int saved_col = col_, saved_row = row_;
    col_ = col;
    row_ = row;
    std::size_t move_after = to_end ? 0 : Move(col + count, row).size();
    col_ = saved_col;
    row_ = saved_row;
    if (erase.size() + move_after >= one_by_one) return false;
    MoveTo(col, row, out);
    SetStyle(style, out);
    out += erase;
    return true;  // the cursor stays where the erase began
  } else {
    return false;
  }
  int end = col + count - 1;
  if (end == kColumns) col_ = row_ = -1;
  else col_ = end + 1;
  return true;
}

void Renderer::PutCell(int col, int row, Cell cell, std::string& out) {
  bool last_cell = col == kColumns && row == kRows;
  bool scrolls = caps_.auto_margin && !caps_.delayed_wrap;
  if (last_cell && scrolls && caps_.rmam.empty()) return;  // would scroll the screen
  MoveTo(col, row, out);
  SetStyle(StyleFor(cell.attr, mode_), out);
  if (last_cell && scrolls) out += caps_.rmam;
  PutGlyph(cell.ch, out);
  if (last_cell && scrolls) out += caps_.smam;
  // After the last column the cursor waits to wrap: its place is not certain.
  if (col == kColumns) col_ = row_ = -1;
  else ++col_;
}

// Rewriting unchanged cells between two changes is better than moving the cursor
// when it takes fewer bytes.
bool Renderer::WorthBridging(const CellScreen& next, int from_col, int to_col, int row) {
  Pen saved_pen = pen_;
  bool saved_known = pen_known_;
  int saved_col = col_, saved_row = row_;
  std::string bridge;
  for (int col = from_col; col < to_col; ++col) PutCell(col, row, next.at(col, row), bridge);
  pen_ = saved_pen;
  pen_known_ = saved_known;
  col_ = saved_col;
  row_ = saved_row;
  return bridge.size() < Move(to_col, row).size();
}

void Renderer::Frame(const CellScreen* shown, const CellScreen& next, std::string& out) {
  if (!shown) {
    ResetPen(out);
    out += caps_.clear;
    col_ = row_ = 1;
  }
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      if (Changed(shown, next, col, row)) col = SendChange(shown, next, col, row, out);
}

int Renderer::SendChange(const CellScreen* shown, const CellScreen& next, int col, int row, std::string& out) {
  Cell cell = next.at(col, row);
  // A run never takes in the last cell where writing it would scroll.
  int last = row == kRows && caps_.auto_margin && !caps_.delayed_wrap ? kColumns - 1 : kColumns;
  int count = 1;
  while (col + count <= last && next.at(col + count, row) == cell) ++count;
  if (count > 1 && PutRun(col, row, cell, count, out)) return col + count - 1;
  PutCell(col, row, cell, out);
  int gap_end = col + 1;
  while (gap_end <= kColumns && !Changed(shown, next, gap_end, row)) ++gap_end;
  if (gap_end <= kColumns && gap_end > col + 1 && WorthBridging(next, col + 1, gap_end, row))
    for (int bridge = col + 1; bridge < gap_end; ++bridge) PutCell(bridge, row, next.at(bridge, row), out);
  return col;
}

void Renderer::SetVisibility(int visibility, std::string& out) {
  if (visibility == visibility_) return;
  if (visibility == 0) out += caps_.civis;
  else if (visibility == 2 && !caps_.cvvis.empty()) out += caps_.cvvis;
  else out += caps_.cnorm;
  visibility_ = visibility;
}

void Renderer::Cursor(const CursorState& cursor, std::string& out) {
  bool visible = cursor.shape != CursorShape::Hidden && CellScreen::Inside(cursor.col, cursor.row);
  if (!visible) {
    SetVisibility(0, out);
    return;
  }
  MoveTo(cursor.col, cursor.row, out);
  bool underline = cursor.shape == CursorShape::Underline;
  if (caps_.cursor_style.empty()) {
    SetVisibility(underline ? 1 : 2, out);
    return;
  }
  int style = underline ? kSteadyUnderline : kSteadyBlock;
  if (style != style_sent_) {
    out += caps_.CursorStyle(style);
    style_sent_ = style;
    style_touched_ = true;
  }
  SetVisibility(1, out);
}

void Renderer::Notice(int width, int height, std::string& out) {
  ResetPen(out);
  out += caps_.clear;
  col_ = row_ = -1;
  for (const NoticeLine& line : SmallTerminalNotice(width, height)) {
    out += caps_.MoveTo(line.col + 1, line.row + 1);
    out += line.text;
  }
  SetVisibility(0, out);
}

std::string Renderer::Start() const { return glyphs_.uses_line_drawing() ? caps_.enacs : std::string(); }

std::string Renderer::Restore() const {
  // Shift back to the normal set where sgr0 does not already (vt100's holds ^O).
  bool sgr0_ends_line_drawing = caps_.sgr0.find(caps_.rmacs) != std::string::npos;
  std::string rmacs = sgr0_ends_line_drawing ? std::string() : caps_.rmacs;
  return (style_touched_ ? caps_.CursorStyle(kTerminalsOwnStyle) : std::string()) + caps_.sgr0 + rmacs + caps_.cnorm;
}

}  // namespace ui::terminal
