#pragma once

namespace ui {

// Where the directory list stands: the entry in the first cell and the highlighted
// cell. Cells are numbered from 0 down each of the three full columns of 7.
struct ListPosition {
  static constexpr int kCellsPerColumn = 7;
  static constexpr int kCells = 21;

  int top = 0;
  int cell = 0;

  int current() const { return top + cell; }
  bool operator==(const ListPosition&) const = default;
};

// The position after a movement key (Up, Down, Left, Right, PgUp, PgDn, Home, End,
// Ctrl+PgUp, Ctrl+PgDn) in a list of `count` entries; other keys leave it.
ListPosition MovedBy(int key, ListPosition position, int count);
bool IsMovementKey(int key);

}  // namespace ui
