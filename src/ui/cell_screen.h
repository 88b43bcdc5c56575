#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ui {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// A rectangle of cells, its edges included: columns col1 to col2, rows row1 to row2.
struct Rect {
  int col1 = 1, row1 = 1, col2 = 1, row2 = 1;
  bool operator==(const Rect&) const = default;
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// The 80 x 25 grid of (code-page-437 byte, attribute) cells that every screen draws
// into. Positions are (column, row) from (1,1); writes outside the grid are clipped.
class CellScreen {
 public:
  CellScreen();

  static bool Inside(int col, int row) { return col >= 1 && col <= kColumns && row >= 1 && row <= kRows; }

  const Cell& at(int col, int row) const { return cells_[Index(col, row)]; }
  void Put(int col, int row, Cell cell);
  void PutChar(int col, int row, std::uint8_t ch, std::uint8_t attr);
  void SetAttr(int col, int row, std::uint8_t attr);

  void Fill(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr);
  void FillAll(std::uint8_t ch, std::uint8_t attr) { Fill(1, 1, kColumns, kRows, ch, attr); }

  // Writes text (raw bytes) from (col,row) on one row.
  void Write(int col, int row, std::uint8_t attr, std::string_view text);
  // Writes text over the existing attributes, changing only characters.
  void WriteChars(int col, int row, std::string_view text);
  // First column (80 - length) div 2 + 1.
  void WriteCentred(int row, std::uint8_t attr, std::string_view text);
  // Centred between two columns (inclusive).
  void WriteBetween(int col1, int col2, int row, std::uint8_t attr, std::string_view text);
  // Text with "~" marks: the marked parts in hot_attr, the marks not shown.
  // Returns the number of cells written.
  int WriteHot(int col, int row, std::uint8_t attr, std::uint8_t hot_attr, std::string_view text);

  // Version counter, bumped by every change; lets a backend skip unchanged frames.
  std::uint64_t version() const { return version_; }

  bool operator==(const CellScreen& other) const { return cells_ == other.cells_; }

 private:
  static std::size_t Index(int col, int row) {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(col - 1);
  }

  std::array<Cell, kColumns * kRows> cells_;
  std::uint64_t version_ = 0;
};

// Length of text as shown by WriteHot (the "~" marks removed).
int HotTextLength(std::string_view text);
// Index in text of the first marked character, npos when there is none.
std::string_view::size_type HotLetterIndex(std::string_view text);

}  // namespace ui
