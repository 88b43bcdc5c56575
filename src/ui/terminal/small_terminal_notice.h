#pragma once

#include <string>
#include <vector>

namespace ui::terminal {

// The notice shown instead of the screen while the terminal is smaller than
// 80 x 25: its lines word-wrapped to the width and centred, at 0-based positions.
// Lines that do not fit the height are left out.
struct NoticeLine {
  int row;
  int col;
  std::string text;
  bool operator==(const NoticeLine&) const = default;
};
std::vector<NoticeLine> SmallTerminalNotice(int width, int height);

}  // namespace ui::terminal
