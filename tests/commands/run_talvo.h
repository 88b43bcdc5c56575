#pragma once

#include <string>
#include <vector>

#include "support/build_dirs.h"
#include "support/child_process.h"

namespace commands_test {

// `talvo ARGS...` without a terminal: standard input from `input`, standard output
// and standard error apart, in `cwd` (the test's own directory when empty).
inline testing_support::ChildResult RunTalvo(const std::vector<std::string>& args, const std::string& input = "",
                                             const std::string& cwd = "") {
  testing_support::ChildOptions options;
  options.input = input;
  options.cwd = cwd;
  options.errors = testing_support::ChildOptions::Errors::kApart;
  std::vector<std::string> argv = {testing_support::TalvoProgram()};
  argv.insert(argv.end(), args.begin(), args.end());
  return testing_support::RunChild(argv, options);
}

}  // namespace commands_test
