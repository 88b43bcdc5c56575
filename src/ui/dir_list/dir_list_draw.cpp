#include "ui/box.h"
#include "ui/dir_list/dir_list.h"
#include "ui/dir_list/dir_list_message.h"
#include "ui/scroll_bar.h"
#include "ui/shown_text.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr int kCellWidth = 15;
constexpr int kPartialWidth = 4;
constexpr int kInnerWidth = DirList::kRight - DirList::kLeft - 1;  // 49
constexpr int kTitleRight = 60;
constexpr int kTitleWidth = 43;
constexpr std::uint8_t kDividerLine = 196;

std::string CellText(std::string_view name) {
  std::string text = CutWithMark(ShownName(name), kCellWidth);
  text.resize(kCellWidth, ' ');
  return text;
}

}  // namespace

void DirList::DrawAll() {
  DrawTitle();
  DrawEntries();
  Screen().Fill(kLeft + 1, kBottom - 2, kRight - 1, kBottom - 2, kDividerLine, window_look_.border);
  DrawMessage();
  DrawScrollBars();
}

void DirList::DrawTitle() {
  std::uint8_t line = FrameStyle(window_look_.frame_style).top;
  Screen().Fill(kLeft + 1, kTop, kRight - 1, kTop, line, window_look_.border);
  std::string title = CutWithMark(ShownName(directory_) + mask_, kTitleWidth);
  Screen().WriteBetween(kLeft + 1, kTitleRight, kTop, window_look_.title, title);
}

void DirList::DrawEntries() {
  constexpr int kColumnsShown = 4;
  for (int cell = 0; cell < kColumnsShown * ListPosition::kCellsPerColumn; ++cell) {
    int column = cell / ListPosition::kCellsPerColumn;
    int col = kLeft + 1 + column * kCellWidth;
    int row = kTop + 1 + cell % ListPosition::kCellsPerColumn;
    int index = position_.top + cell;
    std::string text(kCellWidth, ' ');
    std::uint8_t attr = window_look_.body;
    if (index < count()) {
      const os::DirectoryEntry& entry = Entry(index);
      text = CellText(entries_.name(entry));
      attr = cell == position_.cell ? colours_.highlight : entry.directory ? colours_.directory : colours_.file;
    }
    if (column == kColumnsShown - 1) text.resize(kPartialWidth);
    Screen().Write(col, row, attr, text);
  }
}

// The details are looked up as the entry is shown, so they are never stale. The
// list's directory is the current one while it runs.
void DirList::DrawMessage() {
  os::EntryInfo info;
  std::string name(highlighted_name());
  if (!placeholder_ && !search_.Describe(name, info)) info = {};
  std::string details = placeholder_ ? kNoMatchText : EntryDetails(name, highlighted(), info);
  Screen().Write(kLeft + 1, kBottom - 1, window_look_.title, CentredLine(details, kInnerWidth));
}

void DirList::DrawScrollBars() {
  CellScreen& s = Screen();
  std::uint8_t attr = window_look_.border;
  int current = position_.current() + 1;
  DrawVerticalScrollBar(s, kRight, kTop + 1, kBottom - 1, ScrollMark(current, count(), kBottom - kTop - 3), attr);
  DrawHorizontalScrollBar(s, kBottom, kLeft + 1, kRight - 1, ScrollMark(current, count(), kRight - kLeft - 3), attr);
}

}  // namespace ui
