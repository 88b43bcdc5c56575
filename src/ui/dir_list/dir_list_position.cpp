#include "ui/dir_list/dir_list_position.h"

#include <algorithm>

#include "ui/keys.h"

namespace ui {
namespace {

constexpr int kColumn = ListPosition::kCellsPerColumn;
constexpr int kLastCell = ListPosition::kCells - 1;

ListPosition OnLast(ListPosition p, int count) {
  p.cell = count - 1 - p.top;
  return p;
}

ListPosition Down(ListPosition p, int count) {
  if (p.current() >= count - 1) return p;
  if (p.cell < kLastCell) ++p.cell;
  else ++p.top;
  return p;
}

ListPosition Up(ListPosition p) {
  if (p.cell > 0) --p.cell;
  else if (p.top > 0) --p.top;
  return p;
}

ListPosition ColumnBack(ListPosition p) {
  if (p.cell >= kColumn) p.cell -= kColumn;
  else if (p.top >= kColumn) p.top -= kColumn;
  else p = {};
  return p;
}

ListPosition ColumnOn(ListPosition p, int count) {
  if (p.cell < kLastCell - kColumn + 1) p.cell += kColumn;
  else if (p.top + ListPosition::kCells < count) p.top += kColumn;
  else return OnLast(p, count);
  return p.current() >= count ? OnLast(p, count) : p;
}

ListPosition Home(ListPosition p, int count) {
  p.top = 0;
  p.cell = std::min(p.cell % kColumn, count - 1);
  return p;
}

// The last entry, with the view full up to it.
ListPosition End(int count) {
  ListPosition p;
  p.top = std::max(0, count - ListPosition::kCells);
  return OnLast(p, count);
}

ListPosition LastEntry(ListPosition p, int count) {
  if (count - 1 - p.top <= kLastCell) return OnLast(p, count);
  return {count - 1, 0};
}

}  // namespace

bool IsMovementKey(int key) {
  switch (key) {
    case key::kDown:
    case key::kUp:
    case key::kLeft:
    case key::kPgUp:
    case key::kRight:
    case key::kPgDn:
    case key::kHome:
    case key::kEnd:
    case key::kCtrlPgUp:
    case key::kCtrlPgDn: return true;
    default: return false;
  }
}

ListPosition MovedBy(int key, ListPosition p, int count) {
  if (count <= 0) return {};
  switch (key) {
    case key::kDown: return Down(p, count);
    case key::kUp: return Up(p);
    case key::kLeft:
    case key::kPgUp: return ColumnBack(p);
    case key::kRight:
    case key::kPgDn: return ColumnOn(p, count);
    case key::kHome: return Home(p, count);
    case key::kEnd: return End(count);
    case key::kCtrlPgUp: return {};
    case key::kCtrlPgDn: return LastEntry(p, count);
    default: return p;
  }
}

}  // namespace ui
