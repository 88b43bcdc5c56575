#pragma once

#include <cstddef>
#include <string>

#include "common/result.h"
#include "os/file_system.h"

namespace talvo {

// A text a command reads, far more than any description: more is refused.
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;

struct CommandText {
  std::string bytes;
  bool more = false;  // ReadCommandStart: the text goes on after `bytes`
};

// The bytes of `path`, or of standard input for "-", at most kMaxTextBytes; or what
// went wrong, naming the file. A file is opened as every file the program reads
// (os::OpenForReading): only a regular file, and not another user's in a directory
// others may write.
Result<CommandText> ReadCommandInput(os::FileSystem& files, const std::string& path);

// The first `length` bytes of the text ReadCommandInput reads, whatever its size,
// and only a little more of it is read: `more` says whether it goes on after them.
Result<CommandText> ReadCommandStart(os::FileSystem& files, const std::string& path, std::size_t length);

// Reads what is left of `fd`, at most `limit` bytes and one more (so that too much
// shows); false, with errno, when a read fails. A terminating signal that arrives
// meanwhile ends the program (os/termination.h).
bool ReadAll(os::FileSystem& files, int fd, std::size_t limit, std::string& bytes);

// The name standard input goes by in messages and findings.
inline constexpr const char* kStandardInputName = "<stdin>";

}  // namespace talvo
