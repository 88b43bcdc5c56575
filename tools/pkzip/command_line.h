#pragma once

#include <string>
#include <vector>

#include "pkzip/failure.h"

namespace pkzip {

struct CommandLine {
  bool add = false;      // -a
  bool comment = false;  // -z
  bool verify = false;   // -!
  std::string archive;   // with ".ZIP" added when its name has no extension
  std::vector<std::string> files;
};

// Every argument that starts with "-" is a group of option letters, in any case and
// position; the first other argument names the archive, the rest are files to add.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

}  // namespace pkzip
