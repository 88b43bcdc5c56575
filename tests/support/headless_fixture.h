#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/cell_screen.h"
#include "ui/headless/headless_backend.h"
#include "ui/toolkit.h"

namespace testing_support {

// Runs a screen procedure until it returns or the script runs out. Returns true
// when the procedure returned by itself.
template <typename Procedure>
bool RunScript(Procedure procedure) {
  try {
    procedure();
    return true;
  } catch (const ui::ScriptEnd&) {
    return false;
  }
}

// Runs screens on the headless backend with a fresh toolkit state.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() {
    ui::ResetToolkit();
    ui::SetBackend(&backend);
  }
  ~HeadlessTest() override { ui::SetBackend(nullptr); }

  template <typename Procedure>
  bool RunScript(Procedure procedure) {
    return testing_support::RunScript(procedure);
  }

  ui::HeadlessBackend backend;
};

// The characters of one row from col1 to col2 as bytes.
inline std::string RowText(const ui::CellScreen& s, int row, int col1 = 1, int col2 = ui::kColumns) {
  std::string text;
  for (int col = col1; col <= col2; ++col) text.push_back(static_cast<char>(s.at(col, row).ch));
  return text;
}

// The attributes of one row from col1 to col2.
inline std::vector<std::uint8_t> RowAttrs(const ui::CellScreen& s, int row, int col1 = 1, int col2 = ui::kColumns) {
  std::vector<std::uint8_t> attrs;
  for (int col = col1; col <= col2; ++col) attrs.push_back(s.at(col, row).attr);
  return attrs;
}

inline std::vector<std::uint8_t> Attrs(int count, std::uint8_t attr) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(count), attr);
}

// Cells that differ between two screens, as (col, row) pairs.
inline std::vector<std::pair<int, int>> Differences(const ui::CellScreen& a, const ui::CellScreen& b) {
  std::vector<std::pair<int, int>> cells;
  for (int row = 1; row <= ui::kRows; ++row)
    for (int col = 1; col <= ui::kColumns; ++col)
      if (!(a.at(col, row) == b.at(col, row))) cells.emplace_back(col, row);
  return cells;
}

}  // namespace testing_support
