#include "ui/dir_list/dir_list.h"

#include "ui/dir_list/dir_list_entries.h"
#include "ui/keys.h"
#include "ui/scroll_bar.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr const char* kPlaceholderName = "No Files";

std::string WithSlash(std::string path) {
  if (!path.ends_with('/')) path.push_back('/');
  return path;
}

}  // namespace

DirList::DirList(os::DirectorySearch& search, std::string mask, WindowLook window, DirListColours colours)
    : search_(search), mask_(std::move(mask)), window_look_(std::move(window)), colours_(colours) {
  window_look_.title_text.clear();  // the list writes its own title
}

DirList::~DirList() = default;

void DirList::SetEntries(os::Listing read) {
  SelectEntries(read, directory_, mask_);
  entries_ = std::move(read);
  placeholder_ = entries_.empty();
  if (placeholder_) entries_.Add(kPlaceholderName, false, false);
  position_ = {};
}

void DirList::ReadCurrentDirectory() {
  std::string current = search_.Current();
  directory_ = current.empty() ? std::string() : WithSlash(current);
  os::Listing read;
  if (!search_.List(".", read)) read = {};
  SetEntries(std::move(read));
}

void DirList::SortByName() {
  if (!placeholder_) SortByNameDescending(entries_);
}

// Reads the directory before going into it, so that an unreadable one is refused
// without leaving the directory shown.
bool DirList::EnterDirectory(const std::string& name) {
  os::Listing read;
  if (!search_.List(name, read) || !search_.Change(name)) return false;
  std::string now = search_.Current();
  if (now.empty()) {
    search_.Change(directory_);
    return false;
  }
  directory_ = WithSlash(now);
  SetEntries(std::move(read));
  DrawTitle();
  return true;
}

bool DirList::ActOn(int index, int key) {
  const os::DirectoryEntry& entry = Entry(index);
  if (placeholder_) {
    Speaker().Beep();
    return false;
  }
  if (entry.directory) {
    bool entered = EnterDirectory(std::string(entries_.name(entry)));
    if (!entered) Speaker().Beep();
    if (entered && key == key::kLeftButton) DropSecondPress();
    return false;
  }
  position_.cell = index - position_.top;
  end_ = key == key::kDoubleClick ? DirListEnd::ChosenByDoubleClick : DirListEnd::Chosen;
  if (key == key::kLeftButton) DropSecondPress();
  return true;
}

int DirList::EntryAt(int col, int row) const {
  if (row < kTop + 1 || row >= kTop + 1 + ListPosition::kCellsPerColumn) return -1;
  if (col < kLeft + 1 || col > kLeft + 45) return -1;
  int cell = (col - kLeft - 1) / 15 * ListPosition::kCellsPerColumn + (row - kTop - 1);
  int index = position_.top + cell;
  return index < count() ? index : -1;
}

// A press on a scroll bar: its arrows move by one entry or one column, its track
// pages toward the press.
int DirList::ScrollKeyAt(int col, int row) const {
  int current = position_.current() + 1;
  if (col == kRight && row > kTop && row < kBottom) {
    if (row == kTop + 1) return key::kUp;
    if (row == kBottom - 1) return key::kDown;
    int mark = kTop + 2 + ScrollMark(current, count(), kBottom - kTop - 3);
    return row < mark ? key::kLeft : row > mark ? key::kRight : key::kNone;
  }
  if (row == kBottom && col > kLeft && col < kRight) {
    if (col == kLeft + 1) return key::kLeft;
    if (col == kRight - 1) return key::kRight;
    int mark = kLeft + 2 + ScrollMark(current, count(), kRight - kLeft - 3);
    return col < mark ? key::kLeft : col > mark ? key::kRight : key::kNone;
  }
  return key::kNone;
}

// A double click completes the press before it: when that press went into a
// directory or chose a file, the pair was one gesture on that entry, and its second
// press is applied neither to the new listing nor to the screen after the list.
bool DirList::HandlePress(int key, int col, int row) {
  int index = EntryAt(col, row);
  if (index >= 0) return ActOn(index, key);
  int scroll = ScrollKeyAt(col, row);
  if (scroll != key::kNone) position_ = MovedBy(scroll, position_, count());
  return false;
}

bool DirList::HandleKey(int key) {
  switch (key) {
    case key::kEsc: end_ = DirListEnd::CancelledByEsc; return true;
    case key::kF10: end_ = DirListEnd::CancelledByF10; return true;
    case key::kEnter: return ActOn(position_.current(), key);
    case key::kLeftButton:
    case key::kDoubleClick: return HandlePress(key, LastMouseCol(), LastMouseRow());
    case key::kLeftRelease:
    case key::kMouseDrag: return false;
    default: position_ = MovedBy(key, position_, count()); return false;
  }
}

DirListEnd DirList::Run() {
  window_ = std::make_unique<Window>(Rect{kLeft, kTop, kRight, kBottom}, window_look_);
  window_->Draw();
  SetCursorShape(CursorShape::Hidden);
  end_ = DirListEnd::Chosen;
  DrawAll();
  for (;;) {
    bool ended = HandleKey(ReadKey());
    if (ended) break;
    DrawEntries();
    DrawMessage();
    DrawScrollBars();
  }
  window_.reset();
  return end_;
}

}  // namespace ui
