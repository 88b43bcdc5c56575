#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "description/rewrap.h"
#include "ui/form.h"
#include "ui/paste.h"

namespace talvo {

// A framed multi-line text field that edits a caller's array of lines in place and
// re-wraps words at the line width as the user types and deletes. The line under
// the cursor is edited in a buffer and written back when the cursor leaves the line,
// when a re-wrap or Backspace, Del or Enter changes the lines, and when the field is
// left; a form that ends by escape does not leave it, so that typing is dropped.
// The rightmost column of the editing area is the vertical scroll bar.
class DescriptionField : public ui::FormItem {
 public:
  DescriptionField(int col, int row, int width, int height, std::string label);

  // Binds the caller's lines: cursor at line 1, column 1, view from line 1.
  void Bind(std::string* lines, int line_count, std::size_t line_width);
  // A frame on the outer rectangle; the editing area shrinks by one cell each side.
  void FrameOn();
  // Re-wraps the whole text into the bound lines.
  void RewrapAll();

  void Draw(bool focused) override;
  void Enter() override;
  void Leave() override;
  ui::Reply HandleKey(int key) override;
  bool Contains(int col, int row) const override;
  ui::Reply Click(int key, int col, int row) override;
  // Pasted text is typed character by character, except that a line end in it goes
  // to the start of the next line without the empty line Enter makes (the line
  // keeps its end as pasted), a character the code page lacks becomes "?" and what
  // does not fit below the last line is dropped; one beep for either.
  void Paste() override;

  // What typing a paste did besides typing it.
  struct PasteOutcome {
    bool replaced = false;  // a character the code page lacks became "?"
    bool dropped = false;   // text that did not fit below the last line was dropped
  };
  // Types `text` at the cursor as Paste does, without the beep and without drawing.
  PasteOutcome PasteText(const ui::PastedText& text);

  // The edit position, counted from 1 like the screen's columns and rows.
  int cursor_line() const { return line_ + 1; }
  int cursor_column() const { return static_cast<int>(offset_) + 1; }
  int view_top() const { return top_ + 1; }
  bool insert_mode() const { return insert_; }
  const std::string& edit_buffer() const { return buffer_; }

 private:
  struct Area {
    int col, row, text_columns, rows, bar_col;
  };
  Area EditingArea() const;
  int LastLine() const { return text_.count - 1; }

  bool HandleEditKey(int key);
  bool HandleMoveKey(int key);
  void TypeCharacter(unsigned char ch);
  // A line end of pasted text; false on the last line, where it cannot go down.
  bool PasteLineEnd();
  // What typing one line of a paste did: whether all of it was kept (nothing had to
  // be dropped off the last line), and whether a code that is no character was typed
  // as "?".
  struct PastedLine {
    bool kept = true;
    bool replaced = false;
  };
  // Types one line of a paste at the cursor.
  PastedLine PasteLine(const std::vector<int>& codes);
  // The characters of all lines, the edited one as it stands in the buffer.
  std::size_t TotalCharacters() const;
  void ToggleInsert();
  void Backspace();
  void Delete();
  void DeleteEmptyLine();
  void BreakParagraph();
  void PageUp();
  void PageDown();
  void ControlPageDown();
  void ClickText(int col, int row);
  void ClickScrollBar(int row);

  void Store();
  void Load();
  void GoToLine(int line, std::size_t offset);
  // Writes the buffer back uncut, re-wraps downwards from `from` and puts the cursor
  // where the mark ended up.
  void Rewrap(int from, TextMark mark);
  void ScrollToCursor();
  int ScrollMarkCell(int track_cells) const;
  int FirstLineOnTrackCell(int cell, int track_cells) const;

  void DrawText(const Area& area, std::uint8_t attr);
  void DrawScrollBar(const Area& area);
  void PlaceCursor();

  int col_, row_, width_, height_;
  std::string label_;
  bool framed_ = false;
  WrapLines text_{nullptr, 0, 0};
  int line_ = 0;
  std::size_t offset_ = 0;
  int top_ = 0;
  std::string buffer_;
  bool insert_ = false;
  bool focused_ = false;
  // While pasting: the line a pasted line end started, whose start no re-wrap
  // joins to the line above; -1 otherwise.
  int pasted_line_start_ = -1;
};

}  // namespace talvo
