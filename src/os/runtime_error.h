#pragma once

#include <string>
#include <string_view>

namespace os {

// What the program was doing with a file when it failed.
// Close is a reader's close; a writer's failing close counts as Write.
enum class FileOp { Open, Read, Create, Write, Close };

// A failed file operation and the errno it left.
struct FileFailure {
  FileOp op = FileOp::Open;
  int error = 0;
};

// The DOS run-time error number for an errno. ENOENT becomes 3 instead of 2 when a
// directory on the way to `path` is missing; EIO is 100 when reading, 101 when writing.
int DosErrorNumber(int error, FileOp op, std::string_view path);

// "Runtime error 5: cannot create FILE_ID.DIZ (Permission denied)".
std::string RuntimeErrorLine(const FileFailure& failure, std::string_view file);

// Ends the program: terminal restored, the report line on standard error, then the
// rescue text (if any), exit code = the error number.
[[noreturn]] void RuntimeError(const FileFailure& failure, std::string_view file,
                               std::string_view rescue = {});

}  // namespace os
