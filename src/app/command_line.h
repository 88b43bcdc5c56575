#pragma once

#include <string>
#include <vector>

namespace talvo {

// What the command line asks for. The full-screen program takes no arguments;
// --help/-h and --version/-V print and end, anything else is a usage error.
struct CommandLineRequest {
  enum Kind { RunProgram, ShowHelp, ShowVersion, UsageError } kind = RunProgram;
  std::string text;  // what to print: help or version on stdout, the error on stderr
  int exit_code = 0;
};

CommandLineRequest ParseCommandLine(const std::vector<std::string>& args);

}  // namespace talvo
