#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/file_system.h"
#include "os/process.h"

namespace talvo {

// What the commands for scripts use of the outside world, built by main (tests
// build their own).
struct CommandServices {
  os::FileSystem& files;
  os::ProgramStarter& programs;    // PKZIP.EXE and its comment run
  std::string installed_archiver;  // the PKZIP.EXE installed with TALVO; empty: none
};

// Their exit statuses.
inline constexpr int kCommandDone = 0;    // done, or nothing found
inline constexpr int kCommandFailed = 1;  // problems found, or the job failed (a line on stderr says why)
inline constexpr int kCommandUsage = 64;  // a command line the command does not take (EX_USAGE)

// One command: `talvo NAME ARGS...`.
struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>& args, const CommandServices& services);
};

// The command of that name; nullptr when there is none.
const Command* FindCommand(std::string_view name);

// Runs the command `name` (one FindCommand knows) with the arguments after its name.
// Without a terminal and without a screen: data goes to standard output, messages to
// standard error. A run-time error (a file that cannot be read or written) ends the
// command with its "Runtime error" line and status 1.
int RunCommand(const std::string& name, const std::vector<std::string>& args, const CommandServices& services);

}  // namespace talvo
