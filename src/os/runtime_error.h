#pragma once

#include <string>
#include <string_view>

#include "os/shared_directory.h"

namespace os {

// What the program was doing with a file when it failed.
// Close is a reader's close; a writer's failing close counts as Write.
enum class FileOp { Open, Read, Create, Write, Close };

// A failed file operation and the errno it left.
struct FileFailure {
  FileOp op = FileOp::Open;
  int error = 0;
};

// Stands in FileFailure::error where a name is there but is no regular file (a FIFO,
// a device, a socket), so nothing is read from it or written into it. No errno has
// this value; it counts as "anything else" (5).
inline constexpr int kNotRegularFile = -1;

// Stands in an error where a program could not be started from the descriptor it was
// checked by, because /proc, whose names reach such a descriptor, is not mounted. It
// too counts as "anything else" (5).
inline constexpr int kNoProcFileSystem = -6;

// The refusals of the rules for directories that others may write (kNotTrusted,
// kPathNotTrusted, kOthersMayWrite, kAnotherUsersLink of os/shared_directory.h) stand
// in FileFailure::error too, and like kNotRegularFile count as "anything else" (5).

// strerror's text for an errno, and a text of its own for each value above.
std::string ErrorText(int error);

// The DOS run-time error number for an errno. ENOENT becomes 3 instead of 2 when a
// directory on the way to `path` is missing (or was removed, as the current directory
// can be while the program runs in it); EIO is 100 when reading, 101 when writing.
int DosErrorNumber(int error, FileOp op, std::string_view path);

// "Runtime error 5: cannot create FILE_ID.DIZ (Permission denied)".
std::string RuntimeErrorLine(const FileFailure& failure, std::string_view file);

// Receives a run-time failure before the program ends: the error number, the
// "Runtime error" line (printable as it is, by PrintableOnStandardError of
// os/console.h) and the rescue text as RuntimeError got it, code-page-437 lines
// split by LF (empty: none), for the handler to show in the locale's characters.
// The program exits with the number when the handler returns.
using FailureHandler = void (*)(int error_number, std::string_view report, std::string_view rescue);

// The handler RuntimeError reports to; nullptr restores the default, which writes the
// report to standard error, the rescue text's bytes after it by the same rule as the
// line. The application installs one that first gives the terminal back.
void SetFailureHandler(FailureHandler handler);

// Ends the program: the report goes to the failure handler, then the program exits
// with the error number. `rescue` is what the user would lose otherwise (the lines
// of a description whose save failed), in code page 437.
[[noreturn]] void RuntimeError(const FileFailure& failure, std::string_view file, std::string_view rescue = {});

}  // namespace os
