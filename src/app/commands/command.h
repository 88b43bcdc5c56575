#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/services.h"

namespace talvo {

// The commands use the Services of a job (job/services.h), built by main as for the
// full screen (tests build their own).

// Their exit statuses.
inline constexpr int kCommandDone = 0;    // done, or nothing found
inline constexpr int kCommandFailed = 1;  // problems found, or the job failed (a line on stderr says why)
inline constexpr int kCommandUsage = 64;  // a command line the command does not take (EX_USAGE)

// One command: `talvo NAME ARGS...`.
struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>& args, const Services& services);
};

// The command of that name; nullptr when there is none.
const Command* FindCommand(std::string_view name);

// Runs the command `name` (one FindCommand knows) with the arguments after its name.
// Without a terminal and without a screen: data goes to standard output, messages to
// standard error. A run-time error (a file that cannot be read or written) ends the
// command with its "Runtime error" line and status 1.
int RunCommand(const std::string& name, const std::vector<std::string>& args, const Services& services);

}  // namespace talvo
