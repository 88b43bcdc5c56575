/*
 * Plays text onto an 80-column grid of characters with PC attributes and prints the rows back out.
 * WriteTerminal hands escape sequences to Escape and the rest to WriteCharacter; both work through
 * methods that share one cursor, one attribute and the pending-wrap flag. Column moves only shift
 * the cursor, while Put and NewLine grow the grid that Rendered later reads. The free functions at
 * the end decode bytes into characters that Put and WriteTerminal can take.
 */
#include "app/commands/bbs_screen.h"

#include <algorithm>

#include "common/utf8.h"
#include "ui/cp437.h"

namespace talvo {
namespace {

// The ANSI colour of each PC colour (blue and red, cyan and brown trade places).
constexpr int kAnsiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};

// Begins with a reset, so each result stands alone and drops an earlier blink: 0x1E has foreground
// 14 and background 1 and gives ESC[0;93;44m.
std::string AnsiAttribute(std::uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1B[0;";
  sgr += std::to_string((foreground & 8 ? 90 : 30) + kAnsiOfPc[foreground & 7]);
  sgr += ";" + std::to_string(40 + kAnsiOfPc[background]);
  if (attribute & 0x80) sgr += ";5";
  return sgr + "m";
}

bool IsConsoleControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

BbsScreen::BbsScreen() : rows_(1) {}

std::vector<BbsScreen::Cell>& BbsScreen::Row() {
  while (static_cast<int>(rows_.size()) <= row_) rows_.emplace_back();
  return rows_[static_cast<std::size_t>(row_)];
}

void BbsScreen::Put(char32_t c) {
  // The wrap waits for another character: the 80th leaves the cursor on column 79 with the flag
  // set, so a full row followed by LF moves down one row, not two.
  if (pending_wrap_ || column_ >= kColumns) {
    ++row_;
    column_ = 0;
    pending_wrap_ = false;
  }
  std::vector<Cell>& row = Row();
  // Cells the cursor skipped become grey blanks; those already to the right stay.
  if (static_cast<int>(row.size()) <= column_) row.resize(static_cast<std::size_t>(column_) + 1);
  row[static_cast<std::size_t>(column_)] = {c, attribute_};
  if (++column_ == kColumns) {
    column_ = kColumns - 1;
    pending_wrap_ = true;
  }
}

void BbsScreen::Put(std::u32string_view text) {
  for (char32_t c : text) Put(c);
}

void BbsScreen::PutAscii(std::string_view text) {
  for (char c : text) Put(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

void BbsScreen::NewLine() {
  ++row_;
  column_ = 0;
  pending_wrap_ = false;
  Row();
}

void BbsScreen::Backspace() {
  pending_wrap_ = false;
  column_ = std::max(column_ - 1, 0);
}

void BbsScreen::Tab() {
  if (pending_wrap_) return;
  // From column 3 to 8, but from 76 to 79, the last column.
  ToColumn(std::min((column_ / 8 + 1) * 8, kColumns - 1));
}

void BbsScreen::Right(int count) { ToColumn(column_ + count); }
void BbsScreen::Left(int count) { ToColumn(column_ - count); }

void BbsScreen::ToColumn(int column) {
  pending_wrap_ = false;
  column_ = std::clamp(column, 0, kColumns - 1);
}

// Parameters apply left to right onto the current attribute. 30-37 keep the bright bit and 90-97
// set it; 100-107 act as 40-47, since the background has three bits. 7 swaps the two colours but
// keeps bright and blink: 0x1F becomes 0x79.
void BbsScreen::Sgr(const std::vector<int>& parameters) {
  if (parameters.empty()) {
    attribute_ = kGrey;
    return;
  }
  for (int p : parameters) {
    if (p == 0) attribute_ = kGrey;
    else if (p == 1) attribute_ |= 0x08;
    else if (p == 2 || p == 22) attribute_ &= 0xF7;
    else if (p == 5 || p == 6) attribute_ |= 0x80;
    else if (p == 25) attribute_ &= 0x7F;
    else if (p == 7)
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0x88) | ((attribute_ & 7) << 4) | ((attribute_ >> 4) & 7));
    else if (p >= 30 && p <= 37) SetForeground((attribute_ & 0x08) | kAnsiOfPc[p - 30]);
    else if (p == 39) SetForeground((attribute_ & 0x08) | 7);
    else if (p >= 40 && p <= 47) SetBackground(kAnsiOfPc[p - 40]);
    else if (p == 49) SetBackground(0);
    else if (p >= 90 && p <= 97) SetForeground(8 | kAnsiOfPc[p - 90]);
    else if (p >= 100 && p <= 107) SetBackground(kAnsiOfPc[p - 100]);
  }
}

// Reading starts at index 2, so the caller must have checked for ESC and "[". Parameter bytes
// other than digits and ";" are skipped: "?25h" gives 25.
ControlSequence ReadControlSequence(std::u32string_view text) {
  ControlSequence sequence;
  std::size_t at = 2;
  int value = 0;
  bool any = false;
  for (; at < text.size() && text[at] >= 0x20 && text[at] <= 0x3F; ++at) {
    if (text[at] >= '0' && text[at] <= '9') {
      // The cap keeps a long run of digits from overflowing int.
      value = std::min(value * 10 + static_cast<int>(text[at] - '0'), 9999);
      any = true;
    } else if (text[at] == ';') {
      sequence.parameters.push_back(value);
      value = 0;
      any = false;
    }
  }
  // "1;m" gives 1 and 0, while "m" alone gives no parameters.
  if (any || !sequence.parameters.empty()) sequence.parameters.push_back(value);
  if (at >= text.size()) return {};
  sequence.final_char = text[at];
  sequence.length = at + 1;
  return sequence;
}

std::size_t BbsScreen::Escape(std::u32string_view from_esc) {
  // ESC and the byte after it, when it is no control sequence: nothing to see.
  if (from_esc.size() < 2 || from_esc[1] != '[') return std::min<std::size_t>(from_esc.size(), 2);
  ControlSequence sequence = ReadControlSequence(from_esc);
  // An unfinished sequence takes the rest of the text with it.
  if (sequence.length == 0) return from_esc.size();
  const std::vector<int>& p = sequence.parameters;
  // A missing or zero count is 1: ESC[0C moves one column and ESC[G goes to column 0.
  int count = p.empty() || p.front() == 0 ? 1 : p.front();
  switch (sequence.final_char) {
    case 'm': Sgr(p); break;
    case 'C': Right(count); break;
    case 'D': Left(count); break;
    case 'G': ToColumn(count - 1); break;
    default: break;
  }
  return sequence.length;
}

void BbsScreen::WriteCharacter(char32_t c) {
  switch (c) {
    case '\r': CarriageReturn(); break;
    case '\n': NewLine(); break;
    case '\t': Tab(); break;
    case '\b': Backspace(); break;
    case 0x07: break;  // the bell rings and shows nothing
    default: Put(c); break;
  }
}

void BbsScreen::WriteTerminal(std::u32string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == 0x1B) {
      i += Escape(text.substr(i));
    } else {
      WriteCharacter(text[i++]);
    }
  }
}

std::string BbsScreen::Rendered(ConsoleCode code, bool colour) const {
  std::string out;
  // The cursor on a row of its own after the last line end is no row of text.
  std::size_t count = rows_.size();
  if (count > 1 && rows_.back().empty()) --count;
  for (std::size_t r = 0; r < count; ++r) {
    const std::vector<Cell>& row = rows_[r];
    // With colour, a trailing blank on a background other than black can be seen, so it stays.
    std::size_t end = row.size();
    while (end > 0 && row[end - 1].c == U' ' && (!colour || (row[end - 1].attribute & 0x70) == 0)) --end;
    int current = kGrey;
    for (std::size_t i = 0; i < end; ++i) {
      if (colour && row[i].attribute != current) {
        current = row[i].attribute;
        out += AnsiAttribute(row[i].attribute);
      }
      char32_t c = row[i].c;
      bool shown = !IsConsoleControl(c) && (c < 0x80 || code == ConsoleCode::Utf8);
      if (!shown) out.push_back('?');
      else if (c < 0x80) out.push_back(static_cast<char>(c));
      else out += EncodeUtf8(c);
    }
    // Each row ends in grey, which is what `current` assumes at the start of the next.
    if (colour && current != kGrey) out += "\x1B[0m";
    out.push_back('\n');
  }
  return out;
}

std::u32string Cp437Text(std::string_view bytes) {
  std::u32string text;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    text.push_back(byte < 0x80 ? char32_t{byte} : ui::Cp437ToUnicode(byte));
  }
  return text;
}

std::u32string Utf8Text(std::string_view bytes) {
  std::u32string text;
  while (!bytes.empty()) {
    Utf8Sequence next = DecodeUtf8(bytes);
    text.push_back(next.form == Utf8Form::Character ? next.value : U'\uFFFD');
    // At least one byte goes each round, so the loop ends even on a zero length.
    bytes.remove_prefix(std::max<std::size_t>(next.length, 1));
  }
  return text;
}

}  // namespace talvo
