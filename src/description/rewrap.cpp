#include "description/rewrap.h"

#include <algorithm>

namespace talvo {
namespace {

bool EndsInSpace(const std::string& line) { return !line.empty() && line.back() == ' '; }

std::size_t LeadingSpaces(const std::string& line) {
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// The next line's first word: up to and including its first space, or all of it.
std::size_t FirstWordLength(const std::string& line) {
  std::size_t space = line.find(' ');
  return space == std::string::npos ? line.size() : space + 1;
}

// Where a line longer than the width is cut: after its last space within the first
// width characters, else after character width.
std::size_t BreakPoint(const std::string& line, std::size_t width) {
  std::size_t space = line.rfind(' ', width - 1);
  return space == std::string::npos ? width : space + 1;
}

// Appends the first `length` characters of line index + 1 to line index.
void MoveUp(WrapLines text, int index, std::size_t length, TextMark* mark) {
  std::string& line = text[index];
  std::string& next = text[index + 1];
  bool whole_line = length == next.size();
  if (mark && mark->line == index + 1) {
    bool moves = mark->offset < length || (mark->offset == length && (mark->sticks_left || whole_line));
    if (moves) {
      mark->line = index;
      mark->offset += line.size();
    } else {
      mark->offset -= length;
    }
  }
  line.append(next, 0, length);
  next.erase(0, length);
}

}  // namespace

void InsertEmptyLine(WrapLines text, int index, TextMark* mark) {
  int last = text.count - 1;
  for (int i = last; i > index; --i) text[i] = std::move(text[i - 1]);
  text[index].clear();
  if (!mark || mark->line < index) return;
  if (mark->line < last) {
    ++mark->line;
  } else {
    mark->offset = text[last].size();
  }
}

void RemoveLine(WrapLines text, int index, TextMark* mark) {
  int last = text.count - 1;
  for (int i = index; i < last; ++i) text[i] = std::move(text[i + 1]);
  text[last].clear();
  if (!mark) return;
  if (mark->line > index) {
    --mark->line;
  } else if (mark->line == index) {
    mark->offset = 0;
  }
}

int BreakLine(WrapLines text, int index, TextMark* mark) {
  std::string& line = text[index];
  std::size_t cut = BreakPoint(line, text.width);
  std::string tail = line.substr(cut);
  line.resize(cut);
  bool mark_moves = mark && mark->line == index && (mark->offset > cut || (mark->offset == cut && !mark->sticks_left));
  if (index + 1 >= text.count) {
    if (mark_moves) mark->offset = cut;
    return -1;
  }
  int below = index + 1;
  if (text[below].empty()) {
    InsertEmptyLine(text, below, mark);
    text[below] = std::move(tail);
  } else {
    if (mark && mark->line == below) mark->offset += tail.size();
    text[below].insert(0, tail);
  }
  if (mark_moves) {
    mark->line = below;
    mark->offset -= cut;
  }
  return below;
}

void PullUp(WrapLines text, int index, TextMark* mark) {
  if (index + 1 >= text.count) return;
  std::string& line = text[index];
  for (;;) {
    std::string& next = text[index + 1];
    if (next.empty() || line.size() > text.width || !EndsInSpace(line)) return;
    std::size_t spaces = std::min(LeadingSpaces(next), text.width - line.size());
    if (spaces > 0) MoveUp(text, index, spaces, mark);
    if (!next.empty()) {
      std::size_t word = FirstWordLength(next);
      if (word > text.width - line.size()) return;
      MoveUp(text, index, word, mark);
    }
    if (next.empty()) RemoveLine(text, index + 1, mark);
  }
}

void RewrapAll(WrapLines text) {
  for (int i = 0; i < text.count; ++i) {
    if (text[i].size() > text.width) {
      BreakLine(text, i);
    } else if (!text[i].empty()) {
      PullUp(text, i);
    }
  }
  std::string& last = text[text.count - 1];
  if (last.size() > text.width) last.resize(text.width);
}

void RewrapFrom(WrapLines text, int index, TextMark* mark) {
  int i = index;
  while (i < text.count) {
    if (text[i].size() > text.width) {
      int receiving = BreakLine(text, i, mark);
      if (receiving < 0 || text[receiving].size() <= text.width) return;
      i = receiving;
      continue;
    }
    if (i + 1 >= text.count || text[i + 1].empty()) return;
    if (!text[i].empty()) PullUp(text, i, mark);
    ++i;
  }
}

}  // namespace talvo
