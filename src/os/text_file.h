#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "os/file_system.h"
#include "os/runtime_error.h"

namespace os {

// Reads a text file line by line, through a small fixed buffer, by the DOS rules:
// a line ends at CR, and an LF right after that CR belongs to the line end (an LF
// anywhere else is an ordinary character); Ctrl-Z (26) ends the data and is never
// consumed; a line keeps at most the capacity asked for and the rest of it is
// skipped; past the end of the data every line is empty, which is no error.
// Only a regular file is read (see OpenForReading), and a terminating signal that
// arrives while a long file is read ends the program between two pieces. (Writing
// needs no such check: what is written is a few hundred bytes, and ending in the
// middle would leave the new file behind.)
class TextReader {
 public:
  // Every file call goes through `files`, which must outlive the reader.
  explicit TextReader(FileSystem& files) : files_(files) {}
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens for reading only. A name that is no regular file fails with
  // kNotRegularFile, a link MayFollowLink refuses with EACCES; both are passed_over().
  bool Open(const std::string& path);
  // Whether the last Open failed because the name stands for nothing this reader
  // reads, rather than for a file it could not open.
  bool passed_over() const { return passed_over_; }
  bool ReadLine(std::string& line, std::size_t capacity);
  bool Close();

  // Why the last call returned false.
  const FileFailure& failure() const { return failure_; }

 private:
  static constexpr int kEndOfData = -1;

  int Peek();
  bool Fill();
  bool Fail(FileOp op);

  FileSystem& files_;
  int fd_ = -1;
  std::array<char, 512> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  bool failed_ = false;
  bool passed_over_ = false;
  FileFailure failure_;
};

inline constexpr char kCtrlZ = 26;

// Gives the file at `path` the new content `content`, never leaving a half-written
// file behind: the content goes into a new file in the same directory, is synced
// and renamed over the old file, which passes on its permission bits. The old file
// stays as it was on any failure. An existing file the user may not write, or a
// directory of that name, fails as creating it would; a FIFO, device or socket of
// that name fails with kNotRegularFile and is never written into. A symbolic link is
// followed, unless MayFollowLink refuses it (EACCES). The file calls go through `files`.
std::optional<FileFailure> ReplaceFile(FileSystem& files, const std::string& path, std::string_view content);

}  // namespace os
