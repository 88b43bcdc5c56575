#include "input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pkzip/names.h"

namespace pkzip {
namespace {

// A file dated after 2038 has a time that a 32-bit time_t cannot hold (the build
// defines _TIME_BITS=64 for every target).
static_assert(sizeof(time_t) == 8, "time_t must be 64-bit: build with _TIME_BITS=64");

// Opened without waiting: a FIFO or a device would otherwise block the open until
// someone writes to it. A regular file is then read as usual.
Result<InputFile> OpenInputFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Failure{kNothingToDo, "Nothing to do! File not found: " + path};
    return Failure{kCannotOpenFile, "Can't open file " + path + " (" + std::strerror(error) + ")"};
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return Failure{kCannotOpenFile, "Can't open file " + path + " (" + std::strerror(error) + ")"};
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return Failure{kCannotOpenFile, "Can't open file " + path + " (not a regular file)"};
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return Failure{kOutOfMemory, "Insufficient memory opening " + path};
  }
  return InputFile{EntryName(path), FileHandle(file), info.st_mtime};
}

}  // namespace

Result<std::vector<InputFile>> OpenInputFiles(const std::vector<std::string>& paths) {
  std::vector<InputFile> inputs;
  for (const std::string& path : paths) {
    auto opened = OpenInputFile(path);
    if (!opened) return std::move(opened).error();
    inputs.push_back(std::move(*opened));
  }
  return inputs;
}

}  // namespace pkzip
