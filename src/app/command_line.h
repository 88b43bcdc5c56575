#pragma once

#include <string>
#include <vector>

namespace talvo {

// The exit status of a command line TALVO does not take (EX_USAGE of sysexits.h):
// no run-time error uses it, so a script can tell it from a failed job.
inline constexpr int kUsageExitCode = 64;

// What the command line asks for. The full-screen program takes no arguments;
// --help/-h and --version/-V print and end; a command for scripts (wrap, add,
// check, extract) runs with the arguments after its name, and so does talvo edit,
// which runs the full screen on archives; anything else is a usage error.
struct CommandLineRequest {
  enum Kind { RunProgram, ShowHelp, ShowVersion, UsageError, RunCommand, RunEdit } kind = RunProgram;
  std::string text;  // what to print: help or version on stdout, the error on stderr
  int exit_code = 0;
  std::string command;                    // RunCommand, RunEdit: its name
  std::vector<std::string> command_args;  // and the arguments after it
};

CommandLineRequest ParseCommandLine(const std::vector<std::string>& args);

}  // namespace talvo
