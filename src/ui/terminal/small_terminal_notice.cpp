#include "ui/terminal/small_terminal_notice.h"

#include <algorithm>
#include <string_view>

namespace ui::terminal {
namespace {

std::vector<std::string> Wrap(std::string_view paragraph, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t next = 0;
  for (;;) {
    std::size_t start = paragraph.find_first_not_of(' ', next);
    if (start == std::string_view::npos) break;
    next = std::min(paragraph.find(' ', start), paragraph.size());
    std::string word(paragraph.substr(start, next - start));
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
      word.erase(0, static_cast<std::size_t>(width));
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::vector<NoticeLine> SmallTerminalNotice(int width, int height) {
  if (width < 1 || height < 1) return {};
  std::string size = "(now " + std::to_string(width) + " x " + std::to_string(height) + ")";
  std::vector<std::string> lines;
  for (std::string_view paragraph :
       {std::string_view("The terminal is too small."),
        std::string_view("TALVO needs at least 80 columns and 25 rows."), std::string_view(size)})
    for (std::string& line : Wrap(paragraph, width)) lines.push_back(std::move(line));
  int shown = std::min(static_cast<int>(lines.size()), height);
  int top = (height - shown) / 2;
  std::vector<NoticeLine> notice;
  for (int i = 0; i < shown; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    int length = static_cast<int>(line.size());
    notice.push_back({top + i, (width - length) / 2, line});
  }
  return notice;
}

}  // namespace ui::terminal
