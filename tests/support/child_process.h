#pragma once

#include <string>
#include <vector>

namespace pkzip_test {

struct ChildOptions {
  std::string cwd;                // run there when not empty
  std::string input;              // standard input (from a file, as a shell's "<" gives it)
  int input_fd = -1;              // or this descriptor, e.g. a terminal
  // Without privileges, so file permissions apply: root drops to uid/gid 65534
  // (nobody); an ordinary user already is unprivileged and runs as itself.
  bool unprivileged = false;
  long file_size_limit = 0;       // RLIMIT_FSIZE in bytes with SIGXFSZ ignored (writes fail EFBIG)
};

inline ChildOptions WithInput(std::string input) {
  ChildOptions options;
  options.input = std::move(input);
  return options;
}

struct ChildResult {
  int exit_code = -1;  // 128 + signal when killed
  std::string output;  // standard output and error, interleaved
};

// Starts argv[0] (searched along PATH) without a shell and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

}  // namespace pkzip_test
