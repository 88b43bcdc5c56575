#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "pkzip/failure.h"

namespace pkzip {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct InputFile {
  std::string entry;  // name in the archive
  FileHandle file;    // opened up front, so a file that vanishes later cannot fail the write
  std::time_t mtime = 0;
};

// Opens every named file: a missing one is "nothing to do" (12), one that exists but
// cannot be read, or is no regular file, is errorlevel 18.
Result<std::vector<InputFile>> OpenInputFiles(const std::vector<std::string>& paths);

}  // namespace pkzip
