#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace os {

// One entry of a directory as the chooser sees it.
struct DirectoryEntry {
  std::string name;         // the file system's bytes
  std::int64_t mtime = 0;   // last change, seconds since the epoch
  std::uint64_t size = 0;
  bool directory = false;   // a directory, symbolic links followed
  bool regular = false;     // a regular file, symbolic links followed
  bool hidden = false;      // the name starts with "." (".." excepted)
  bool read_only = false;   // a file the user may not write (never a directory)
};

// Directory search and the current directory, behind an interface so that
// screens can be run on made-up directories.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;

  // The entries of `path` in the order the system reports them, "." and ".."
  // included when the system reports them. False when it cannot be read.
  virtual bool List(const std::string& path, std::vector<DirectoryEntry>& entries) = 0;
  virtual bool Change(const std::string& path) = 0;
  // Empty when the current directory cannot be told.
  virtual std::string Current() = 0;
};

// The real file system.
class SystemDirectories : public DirectorySearch {
 public:
  bool List(const std::string& path, std::vector<DirectoryEntry>& entries) override;
  bool Change(const std::string& path) override;
  std::string Current() override;
};
SystemDirectories& Directories();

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
