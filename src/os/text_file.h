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
// needs no such check: what is written is a few hundred bytes, and a save stopped
// in the middle leaves the old file or the new one, see ReplaceFile.)
class TextReader {
 public:
  // Every file call goes through `files`, which must outlive the reader.
  explicit TextReader(FileSystem& files) : files_(files) {}
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens for reading only (os::OpenForReading). A FIFO, device or socket, a dangling
  // link and a loop of links fail with kNotRegularFile, what the rules for shared
  // directories refuse with kNotTrusted or kPathNotTrusted; all of these are
  // passed_over(). A directory fails with EISDIR.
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

// Gives the file at `path` the new content `content`, so that whenever the program or
// the machine stops, the file reads as the old content or the new one, and no other
// name is left behind where the file system allows it. The content goes into a new
// file of the same directory, which passes on the old file's owner and permission
// bits, and is synced; then it takes the file's name and the directory is synced.
// The directory is the one a walk by the rules for shared directories found
// (os/shared_directory.h), and every call after the walk goes through its descriptor,
// never through the path again.
// Where the file system has files without a name (O_TMPFILE), the new file has none
// until it is complete: it is linked under the name when there is no file yet, else
// under a temporary name that it is renamed from at once (no call links over an
// existing name; a stop between those two calls leaves the temporary name, holding the
// whole new file). Elsewhere it is made under a temporary name from the start, which
// an interrupted save leaves. A temporary name is "." + the name + ".talvo-" + six
// letters or digits + ".tmp", a form that no user and no other tool gives a file. The
// next save of the same name removes such names: its temporaries that are regular
// files of the user's own and that no running save holds (each holds an flock on its
// new file); no other name is ever removed. A writable file in a directory where no
// file may be made is written over in place so that it too reads as the old text or
// the new one at every step (see OverwriteInPlace in replace_file.cpp). The old file
// stays as it was on any failure (written over in place: until the new text is in). A
// failing sync of the directory after the file is in place is no failure.
//
// An existing file the user may not write, or a directory of that name, fails as
// creating it would; a FIFO, device or socket of that name fails with
// kNotRegularFile and is never written into. A symbolic link is followed, and one
// that leads nowhere is replaced by the new file. Another user's file or link in a
// directory others may write, or a link to such a file, fails with kNotTrusted; a path
// through another user's directory or link in such a directory fails with
// kPathNotTrusted. The file calls go through `files`.
std::optional<FileFailure> ReplaceFile(FileSystem& files, const std::string& path, std::string_view content);

}  // namespace os
