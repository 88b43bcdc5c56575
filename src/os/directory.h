#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// One entry of a directory listing; its name (the file system's bytes) is kept in
// the listing's block of names.
struct DirectoryEntry {
  std::uint32_t name_at = 0;
  std::uint16_t name_size = 0;
  bool directory = false;  // a directory, symbolic links followed
  bool regular = false;    // a regular file, symbolic links followed
  bool hidden = false;     // the name starts with "." (".." excepted)
};

// A directory's entries, small and with all names in one block, so that a
// directory of a hundred thousand entries stays a few megabytes.
class Listing {
 public:
  // False (and nothing added) when the block of names is full.
  bool Add(std::string_view name, bool directory, bool regular);
  std::string_view name(const DirectoryEntry& entry) const { return {names_.data() + entry.name_at, entry.name_size}; }
  std::string_view name(std::size_t index) const { return name(entries_[index]); }
  std::vector<DirectoryEntry>& entries() { return entries_; }
  const std::vector<DirectoryEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::string names_;
  std::vector<DirectoryEntry> entries_;
};

// What the listing leaves out, told for one entry on request.
struct EntryInfo {
  std::int64_t mtime = 0;  // last change, seconds since the epoch
  std::uint64_t size = 0;
  bool read_only = false;  // a file the user may not write (never a directory)
};

// Directory search and the current directory, behind an interface so that
// screens can be run on made-up directories.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;

  // Adds the entries of `path` in the order the system reports them, "." and ".."
  // included when the system reports them. False when it cannot be read.
  virtual bool List(const std::string& path, Listing& listing) = 0;
  // Time, size and write access of one entry; false when it cannot be told.
  virtual bool Describe(const std::string& path, EntryInfo& info) = 0;
  virtual bool Change(const std::string& path) = 0;
  // Empty when the current directory cannot be told.
  virtual std::string Current() = 0;
};

// The real file system.
class SystemDirectories : public DirectorySearch {
 public:
  bool List(const std::string& path, Listing& listing) override;
  bool Describe(const std::string& path, EntryInfo& info) override;
  bool Change(const std::string& path) override;
  std::string Current() override;
};

// Keeps the current directory and makes it current again when destroyed, even
// when its path was renamed meanwhile (it is held open where that is allowed).
class KeepCurrentDirectory {
 public:
  KeepCurrentDirectory();
  ~KeepCurrentDirectory();
  KeepCurrentDirectory(const KeepCurrentDirectory&) = delete;
  KeepCurrentDirectory& operator=(const KeepCurrentDirectory&) = delete;

 private:
  int fd_ = -1;
  std::string path_;
};

// Broken-down local time of a time stamp.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
LocalTime ToLocalTime(std::int64_t seconds);

}  // namespace os
