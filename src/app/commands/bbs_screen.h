#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/console_text.h"

namespace talvo {

// The caller's terminal as a BBS program writes to it: 80 columns that wrap, a
// cursor, and a PC attribute (foreground 0-15, background 0-7 in bits 4-6, blink
// in bit 7) for each character. What `talvo show` prints is its rows.
class BbsScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr std::uint8_t kGrey = 0x07;

  BbsScreen();

  // A character at the cursor in the current attribute; after column 80 the next
  // one goes to the start of the next row. A control character stands for what the
  // terminal cannot show of it.
  void Put(char32_t c);
  void Put(std::u32string_view text);
  void PutAscii(std::string_view text);
  void NewLine();
  void CarriageReturn() { column_ = 0; }
  void Backspace();
  void Tab();  // to the next multiple of 8
  void Right(int count);
  void Left(int count);
  void ToColumn(int column);  // from 0
  int column() const { return column_; }

  std::uint8_t attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  void SetForeground(int colour) { attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (colour & 0x0F)); }
  void SetBackground(int colour) { attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 7) << 4)); }
  // An ANSI SGR sequence's parameters (ESC[...m), as a PC terminal applies them.
  void Sgr(const std::vector<int>& parameters);

  // Writes text that may hold ANSI escape sequences, as the caller's terminal shows
  // it: colours, cursor-right, -left and column moves; any other sequence does
  // nothing visible here. CR and LF move the cursor, a tab to the next stop.
  void WriteTerminal(std::u32string_view text);

  // The rows written, each ended by LF, blanks at their ends left out: by the console
  // rule for `code` (a control character as "?"), with the attributes as ANSI colours
  // when `colour`.
  std::string Rendered(ConsoleCode code, bool colour) const;

  int rows() const { return static_cast<int>(rows_.size()); }

 private:
  // An escape sequence at the start of `from_esc`, applied; its length.
  std::size_t Escape(std::u32string_view from_esc);
  void WriteCharacter(char32_t c);

  struct Cell {
    char32_t c = U' ';
    std::uint8_t attribute = kGrey;
  };
  std::vector<Cell>& Row();

  std::vector<std::vector<Cell>> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pending_wrap_ = false;
  std::uint8_t attribute_ = kGrey;
};

// An ANSI control sequence at the start of `text` (ESC "[", parameter bytes, a
// final character): its length, its numeric parameters (an empty one is 0) and its
// final character; length 0 when the text ends before the final character.
struct ControlSequence {
  std::size_t length = 0;
  std::vector<int> parameters;
  char32_t final_char = 0;
};
ControlSequence ReadControlSequence(std::u32string_view text);

// The code page 437 characters of `bytes`: ASCII as it is (its control bytes stay
// controls), the rest as their glyphs.
std::u32string Cp437Text(std::string_view bytes);
// The characters of valid UTF-8 text.
std::u32string Utf8Text(std::string_view bytes);

}  // namespace talvo
