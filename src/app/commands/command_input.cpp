#include "app/commands/command_input.h"

#include <unistd.h>

#include <cerrno>

#include "app/commands/command_messages.h"
#include "os/runtime_error.h"
#include "os/termination.h"

namespace talvo {
namespace {

// The bytes of `path` ("-": standard input) up to `limit` and one more, or why not.
Result<CommandText> ReadUpTo(os::FileSystem& files, const std::string& path, std::size_t limit) {
  CommandText input;
  bool from_stdin = path == "-";
  std::string name = from_stdin ? kStandardInputName : ShownName(path);
  int fd = STDIN_FILENO;
  if (!from_stdin) {
    os::ReadOpenResult opened = os::OpenForReading(files, path);
    if (opened.outcome != os::ReadOpen::Opened)
      return Failed("cannot open " + name + ": " + os::ErrorText(opened.error));
    fd = opened.fd;
  }
  bool read = ReadAll(files, fd, limit, input.bytes);
  int error = errno;
  if (!from_stdin) files.Close(fd);
  if (!read) return Failed("cannot read " + name + ": " + os::ErrorText(error));
  return input;
}

}  // namespace

bool ReadAll(os::FileSystem& files, int fd, std::size_t limit, std::string& bytes) {
  char buffer[8192];
  while (bytes.size() <= limit) {
    // Also before the first read: a signal that came before it would not cut it short.
    os::EndOnTermination();
    ssize_t got = files.Read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno != EINTR) return false;
      continue;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

Result<CommandText> ReadCommandInput(os::FileSystem& files, const std::string& path) {
  Result<CommandText> input = ReadUpTo(files, path, kMaxTextBytes);
  if (input && input->bytes.size() > kMaxTextBytes)
    return Failed((path == "-" ? kStandardInputName : ShownName(path)) +
                  " holds more than 1 MiB: far more than a description");
  return input;
}

Result<CommandText> ReadCommandStart(os::FileSystem& files, const std::string& path, std::size_t length) {
  Result<CommandText> input = ReadUpTo(files, path, length);
  if (input && input->bytes.size() > length) {
    input->bytes.resize(length);
    input->more = true;
  }
  return input;
}

}  // namespace talvo
