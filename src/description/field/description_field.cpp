#include "description/field/description_field.h"

#include <algorithm>

#include "common/short_text.h"
#include "ui/box.h"
#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/scroll_bar.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

bool IsClick(int key) { return key == ui::key::kLeftButton || key == ui::key::kDoubleClick; }

}  // namespace

DescriptionField::DescriptionField(int col, int row, int width, int height, std::string label)
    : col_(col), row_(row), width_(width), height_(height), label_(std::move(label)) {}

void DescriptionField::Bind(std::string* lines, int line_count, std::size_t line_width) {
  text_ = {lines, line_count, line_width};
  line_ = 0;
  offset_ = 0;
  top_ = 0;
  Load();
}

void DescriptionField::FrameOn() { framed_ = true; }

void DescriptionField::RewrapAll() {
  talvo::RewrapAll(text_);
  Load();
}

DescriptionField::Area DescriptionField::EditingArea() const {
  int inset = framed_ ? 1 : 0;
  int columns = width_ - 2 * inset;
  return {col_ + inset, row_ + inset, columns - 1, height_ - 2 * inset, col_ + inset + columns - 1};
}

// ---- storage --------------------------------------------------------------------

void DescriptionField::Store() { AssignCut(text_[line_], buffer_, text_.width); }

void DescriptionField::Load() {
  buffer_ = Cut(text_[line_], text_.width);
  offset_ = std::min(offset_, buffer_.size());
}

// Written back only when the cursor changes lines: paging that leaves it on its
// line stores nothing.
void DescriptionField::GoToLine(int line, std::size_t offset) {
  line = std::clamp(line, 0, LastLine());
  if (line != line_) {
    Store();
    line_ = line;
    buffer_ = Cut(text_[line_], text_.width);
  }
  offset_ = std::min(offset, buffer_.size());
  ScrollToCursor();
}

void DescriptionField::Rewrap(int from, TextMark mark) {
  text_[line_] = buffer_;
  RewrapFrom(text_, from, &mark);
  line_ = mark.line;
  offset_ = mark.offset;
  Load();
  ScrollToCursor();
}

void DescriptionField::ScrollToCursor() {
  int rows = EditingArea().rows;
  if (line_ < top_) top_ = line_;
  if (line_ >= top_ + rows) top_ = line_ - rows + 1;
}

// ---- keys -----------------------------------------------------------------------

ui::Reply DescriptionField::HandleKey(int key) {
  if (!text_.lines) return {};
  if (key == ui::key::kForeign) {
    ui::Speaker().Beep();
    return ui::Reply::Done();
  }
  if (!HandleEditKey(key) && !HandleMoveKey(key)) return {};
  Draw(true);
  return ui::Reply::Done();
}

bool DescriptionField::HandleEditKey(int key) {
  if (key >= 32 && key <= 255) {
    TypeCharacter(static_cast<unsigned char>(key));
    return true;
  }
  switch (key) {
    case ui::key::kIns: ToggleInsert(); return true;
    case ui::key::kBackspace: Backspace(); return true;
    case ui::key::kDel: Delete(); return true;
    case ui::key::kEnter: BreakParagraph(); return true;
    default: return false;
  }
}

bool DescriptionField::HandleMoveKey(int key) {
  switch (key) {
    case ui::key::kLeft:
      if (offset_ > 0) --offset_;
      else if (line_ > 0) GoToLine(line_ - 1, std::string::npos);
      return true;
    case ui::key::kRight:
      if (offset_ < buffer_.size()) ++offset_;
      else if (line_ < LastLine()) GoToLine(line_ + 1, 0);
      return true;
    case ui::key::kHome: offset_ = 0; return true;
    case ui::key::kEnd: offset_ = buffer_.size(); return true;
    case ui::key::kUp:
      if (line_ > 0) GoToLine(line_ - 1, offset_);
      return true;
    case ui::key::kDown:
      if (line_ < LastLine()) GoToLine(line_ + 1, offset_);
      return true;
    case ui::key::kPgUp: PageUp(); return true;
    case ui::key::kPgDn: PageDown(); return true;
    case ui::key::kCtrlPgUp:
      top_ = 0;
      GoToLine(0, 0);
      return true;
    case ui::key::kCtrlPgDn: ControlPageDown(); return true;
    default: return false;
  }
}

void DescriptionField::TypeCharacter(unsigned char ch) {
  if (line_ == LastLine() && offset_ >= text_.width) return;
  std::size_t typed = offset_;
  if (insert_ || typed >= buffer_.size()) {
    buffer_.insert(typed, 1, static_cast<char>(ch));
  } else {
    buffer_[typed] = static_cast<char>(ch);
  }
  ++offset_;
  bool too_long = buffer_.size() > text_.width;
  bool pasted_start = line_ == pasted_line_start_;
  bool first_space = ch == ' ' && buffer_.find(' ') == typed && line_ != top_ && !pasted_start;
  if (!too_long && !first_space) return;
  bool from_above = (first_space || !insert_) && !pasted_start;
  Rewrap(from_above ? std::max(line_ - 1, 0) : line_, {line_, offset_, true});
}

std::size_t DescriptionField::TotalCharacters() const {
  std::size_t total = buffer_.size();
  for (int line = 0; line < text_.count; ++line)
    if (line != line_) total += text_[line].size();
  return total;
}

bool DescriptionField::PasteLineEnd() {
  if (line_ >= LastLine()) return false;
  std::string cut_off = buffer_.substr(offset_);
  buffer_.resize(offset_);
  Store();
  ++line_;
  text_[line_].insert(0, cut_off);
  buffer_ = text_[line_];
  offset_ = 0;
  pasted_line_start_ = line_;
  Rewrap(line_, {line_, 0, false});
  return true;
}

DescriptionField::PastedLine DescriptionField::PasteLine(const std::vector<int>& codes) {
  PastedLine pasted;
  for (int code : codes) {
    if (line_ == LastLine() && offset_ >= text_.width) {
      pasted.kept = false;
      return pasted;
    }
    bool is_character = ui::key::IsCharacter(code);
    pasted.replaced = pasted.replaced || !is_character;
    std::size_t before = TotalCharacters();
    bool adds = insert_ || offset_ >= buffer_.size();
    TypeCharacter(is_character ? static_cast<unsigned char>(code) : '?');
    if (TotalCharacters() < before + (adds ? 1 : 0)) pasted.kept = false;  // a re-wrap lost text off the last line
  }
  return pasted;
}

DescriptionField::PasteOutcome DescriptionField::PasteText(const ui::PastedText& text) {
  PasteOutcome outcome;
  if (!text_.lines) return outcome;
  const std::vector<std::vector<int>>& lines = text.lines;
  for (std::size_t i = 0; i < lines.size() && !outcome.dropped; ++i) {
    if (i > 0 && !PasteLineEnd()) {
      outcome.dropped = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end(),
                                    [](const std::vector<int>& rest) { return !rest.empty(); });
      break;
    }
    PastedLine pasted = PasteLine(lines[i]);
    outcome.replaced = outcome.replaced || pasted.replaced;
    outcome.dropped = !pasted.kept;
  }
  pasted_line_start_ = -1;
  return outcome;
}

void DescriptionField::Paste() {
  if (!text_.lines) return;
  PasteOutcome outcome = PasteText(ui::LastPaste());
  if (outcome.replaced || outcome.dropped) ui::Speaker().Beep();
  Draw(true);
}

void DescriptionField::ToggleInsert() {
  insert_ = !insert_;
  ui::SetCursorShape(insert_ ? ui::CursorShape::HalfBlock : ui::CursorShape::Underline);
  if (!insert_ && !buffer_.empty() && offset_ == buffer_.size()) --offset_;
}

void DescriptionField::Backspace() {
  if (line_ == 0 && offset_ == 0) return;
  if (offset_ > 0) {
    --offset_;
  } else {
    GoToLine(line_ - 1, std::string::npos);
  }
  Delete();
}

void DescriptionField::Delete() {
  if (buffer_.empty()) {
    DeleteEmptyLine();
    return;
  }
  if (offset_ < buffer_.size()) buffer_.erase(offset_, 1);
  Rewrap(std::max(line_ - 1, 0), {line_, offset_, false});
}

void DescriptionField::DeleteEmptyLine() {
  if (line_ == 0) return;
  Store();
  bool on_top_row = line_ == top_;
  RemoveLine(text_, line_);
  if (on_top_row) {
    Load();
    return;
  }
  --line_;
  Load();
  offset_ = buffer_.size();
  Rewrap(line_, {line_, offset_, false});
}

void DescriptionField::BreakParagraph() {
  if (line_ >= text_.count - 2) return;
  std::string cut_off = buffer_.substr(offset_);
  buffer_.resize(offset_);
  Store();
  InsertEmptyLine(text_, line_ + 1);
  line_ += 2;
  text_[line_].insert(0, cut_off);
  offset_ = 0;
  buffer_ = text_[line_];
  Rewrap(line_, {line_, 0, false});
}

void DescriptionField::PageUp() {
  int rows = EditingArea().rows;
  if (top_ == 0) {
    GoToLine(0, offset_);
    return;
  }
  int row_in_view = line_ - top_;
  top_ = std::max(top_ - rows, 0);
  GoToLine(top_ + row_in_view, offset_);
}

void DescriptionField::PageDown() {
  int rows = EditingArea().rows;
  if (top_ + rows < text_.count) {
    top_ = std::min(top_ + rows, LastLine());
    GoToLine(top_, offset_);
  } else {
    GoToLine(std::min(top_ + rows - 1, LastLine()), offset_);
  }
}

void DescriptionField::ControlPageDown() {
  if (top_ != 0) {
    PageDown();
    return;
  }
  top_ = std::max(text_.count - EditingArea().rows, 0);
  GoToLine(LastLine(), offset_);
}

// ---- mouse ----------------------------------------------------------------------

bool DescriptionField::Contains(int col, int row) const {
  return col >= col_ && col < col_ + width_ && row >= row_ && row < row_ + height_;
}

ui::Reply DescriptionField::Click(int key, int col, int row) {
  if (!text_.lines || !IsClick(key)) return ui::Reply::Done();
  Area area = EditingArea();
  if (row < area.row || row >= area.row + area.rows) return ui::Reply::Done();
  if (col == area.bar_col) {
    ClickScrollBar(row);
  } else if (col >= area.col && col < area.col + area.text_columns) {
    ClickText(col, row);
  }
  Draw(true);
  return ui::Reply::Done();
}

void DescriptionField::ClickText(int col, int row) {
  Area area = EditingArea();
  int line = top_ + (row - area.row);
  if (line > LastLine()) return;
  Store();
  GoToLine(line, static_cast<std::size_t>(col - area.col));
}

void DescriptionField::ClickScrollBar(int row) {
  Area area = EditingArea();
  int first = area.row, last = area.row + area.rows - 1;
  if (row == first) {
    HandleMoveKey(ui::key::kUp);
  } else if (row == last) {
    HandleMoveKey(ui::key::kDown);
  } else if (row == first + 1) {
    HandleMoveKey(ui::key::kCtrlPgUp);
  } else if (row == last - 1) {
    HandleMoveKey(ui::key::kCtrlPgDn);
  } else {
    int line = FirstLineOnTrackCell(row - first - 1, area.rows - 2);
    top_ = line;
    GoToLine(line, 0);
  }
}

// ---- look -----------------------------------------------------------------------

int DescriptionField::ScrollMarkCell(int track_cells) const {
  return ui::ScrollMark(line_ + 1, text_.count, track_cells);
}

int DescriptionField::FirstLineOnTrackCell(int cell, int track_cells) const {
  for (int line = 0; line < text_.count; ++line)
    if (ui::ScrollMark(line + 1, text_.count, track_cells) >= cell) return line;
  return LastLine();
}

void DescriptionField::Draw(bool focused) {
  focused_ = focused;
  const ui::FormLook& look = ui::Look();
  ui::CellScreen& s = ui::Screen();
  std::uint8_t frame_attr = focused ? look.label.focus : look.label.normal;
  if (framed_) ui::DrawFrame(s, {col_, row_, col_ + width_ - 1, row_ + height_ - 1}, {frame_attr, focused ? 2 : 1});
  if (!label_.empty()) s.Write(col_ - 1 - static_cast<int>(label_.size()), row_, frame_attr, label_);
  Area area = EditingArea();
  DrawText(area, focused ? look.field.focus : look.field.normal);
  DrawScrollBar(area);
  if (focused) PlaceCursor();
}

void DescriptionField::DrawText(const Area& area, std::uint8_t attr) {
  ui::CellScreen& s = ui::Screen();
  int right = area.col + area.text_columns - 1;
  for (int r = 0; r < area.rows; ++r) {
    int line = top_ + r;
    std::string_view text;
    if (text_.lines && line < text_.count) text = line == line_ ? buffer_ : text_[line];
    text = text.substr(0, static_cast<std::size_t>(area.text_columns));
    int row = area.row + r;
    s.Write(area.col, row, attr, text);
    s.Fill(area.col + static_cast<int>(text.size()), row, right, row, ' ', attr);
  }
}

void DescriptionField::DrawScrollBar(const Area& area) {
  ui::CellScreen& s = ui::Screen();
  int first = area.row, last = area.row + area.rows - 1;
  if (!focused_ || !text_.lines) {
    s.Fill(area.bar_col, first, area.bar_col, last, ' ', ui::Look().field.normal);
    return;
  }
  std::uint8_t attr = ui::Look().field.focus;
  ui::DrawVerticalScrollBar(s, area.bar_col, first, last, ScrollMarkCell(area.rows - 2), attr);
}

void DescriptionField::PlaceCursor() {
  Area area = EditingArea();
  ui::MoveCursor(area.col + static_cast<int>(offset_), area.row + line_ - top_);
}

void DescriptionField::Enter() {
  ui::SetCursorShape(insert_ ? ui::CursorShape::HalfBlock : ui::CursorShape::Underline);
  PlaceCursor();
}

void DescriptionField::Leave() {
  if (text_.lines) Store();
}

}  // namespace talvo
