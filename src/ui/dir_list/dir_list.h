#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "os/directory.h"
#include "ui/dir_list/dir_list_position.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace ui {

// How a run of the list ended. The values are the list's last key codes.
enum class DirListEnd {
  Chosen = 0,                               // Enter or a click on a file
  ChosenByDoubleClick = key::kDoubleClick,  // a double click on a file
  CancelledByEsc = key::kEsc,
  CancelledByF10 = key::kF10,
};

struct DirListColours {
  std::uint8_t highlight = 79;
  std::uint8_t directory = 23;
  std::uint8_t file = 31;
};

// A modal list of the current directory's subdirectories and the files matching a
// mask, in a window at columns 15 to 65, rows 9 to 19: three columns of 15-character
// cells and a partial fourth, a divider, a message line with the highlighted
// entry's details, the directory and mask as title, and two scroll bars.
// Enter or a click on a directory changes into it (the list's directory changes go
// on being the current directory until the caller makes another one current); on a
// file they end the list. Esc and F10 end it too. The second press of a double
// click whose first press did either is dropped (ui::DropSecondPress).
class DirList {
 public:
  static constexpr int kLeft = 15, kTop = 9, kRight = 65, kBottom = 19;

  DirList(os::DirectorySearch& search, std::string mask, WindowLook window, DirListColours colours);
  ~DirList();
  DirList(const DirList&) = delete;
  DirList& operator=(const DirList&) = delete;

  // Reads the current directory: plain subdirectories, then the matching files;
  // a lone placeholder entry "No Files" when there is nothing to show.
  void ReadCurrentDirectory();
  void SortByName();

  // Shows the window and runs until the list ends; returns how it ended. The window
  // is removed before it returns.
  DirListEnd Run();

  // The directory shown, ending in "/".
  const std::string& directory() const { return directory_; }
  const os::Listing& entries() const { return entries_; }
  bool placeholder() const { return placeholder_; }
  const os::DirectoryEntry& highlighted() const { return Entry(position_.current()); }
  std::string_view highlighted_name() const { return entries_.name(Entry(position_.current())); }
  ListPosition position() const { return position_; }
  DirListEnd end() const { return end_; }

 private:
  int count() const { return static_cast<int>(entries_.size()); }
  const os::DirectoryEntry& Entry(int index) const { return entries_.entries()[static_cast<std::size_t>(index)]; }
  void SetEntries(os::Listing read);
  bool EnterDirectory(const std::string& name);

  // Returns true when the list ends.
  bool HandleKey(int key);
  bool HandlePress(int key, int col, int row);
  bool ActOn(int index, int key);
  int EntryAt(int col, int row) const;
  int ScrollKeyAt(int col, int row) const;

  void DrawAll();
  void DrawTitle();
  void DrawEntries();
  void DrawMessage();
  void DrawScrollBars();

  os::DirectorySearch& search_;
  std::string mask_;
  WindowLook window_look_;
  DirListColours colours_;
  std::unique_ptr<Window> window_;
  std::string directory_;
  os::Listing entries_;
  bool placeholder_ = false;
  ListPosition position_;
  DirListEnd end_ = DirListEnd::Chosen;
};

}  // namespace ui
