#pragma once

#include <cstddef>
#include <string>

// Word re-wrapping of a fixed number of lines of fixed width, edited in place.
// Each run of consecutive non-empty lines is one paragraph; empty lines separate
// paragraphs. Lines are indexed from 0 here.
namespace talvo {

struct WrapLines {
  std::string* lines;
  int count;
  std::size_t width;

  std::string& operator[](int index) const { return lines[index]; }
};

// A place in the text that keeps pointing at the same character while text moves
// between lines. offset is a boundary: 0 is before the first character, the line's
// length is after the last. Where a line is split exactly at the mark, a mark that
// sticks left stays with the character before it, otherwise with the one after it.
struct TextMark {
  int line = 0;
  std::size_t offset = 0;
  bool sticks_left = true;
};

// Inserts an empty line at index; the lines from there move down, the last is lost.
void InsertEmptyLine(WrapLines text, int index, TextMark* mark = nullptr);
// Removes the line at index; the lines below move up, the last becomes empty.
void RemoveLine(WrapLines text, int index, TextMark* mark = nullptr);

// For a line longer than the width: cuts it after the last space within its first
// width characters (after character width when there is none) and puts the cut-off
// text in front of the next line's text; when the next line is empty, a new line
// below holds it. Returns the receiving line, or -1 when the cut-off text fell off
// the last line and was lost.
int BreakLine(WrapLines text, int index, TextMark* mark = nullptr);

// Moves the next line's leading spaces, then its words one by one, up to the end of
// this line while they fit, but only while this line ends in a space: behind any
// other line nothing is moved, so two words are never glued together. A next line
// emptied this way is removed and pulling goes on with the new next line; an empty
// next line stops it.
void PullUp(WrapLines text, int index, TextMark* mark = nullptr);

// Every line in order: broken when too long, otherwise pulled up when not empty;
// finally the last line is cut to the width.
void RewrapAll(WrapLines text);

// The re-wrap after typing and deleting, from a line downwards: a long line is broken
// and the receiving line goes on only when it is now too long; otherwise it stops at
// an empty next line, and else pulls up (when not empty) and goes on with the next.
void RewrapFrom(WrapLines text, int index, TextMark* mark = nullptr);

}  // namespace talvo
