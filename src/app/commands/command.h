#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/command_args.h"
#include "common/result.h"
#include "job/services.h"

namespace talvo {

// The commands use the Services of a job (job/services.h), built by main as for the
// full screen (tests build their own).

// Their exit statuses.
inline constexpr int kCommandDone = 0;    // done, or nothing found
inline constexpr int kCommandFailed = 1;  // problems found, or the job failed (a line on stderr says why)
inline constexpr int kCommandUsage = 64;  // a command line the command does not take (EX_USAGE)

// One command: `talvo NAME ARGS...`, what its command line takes and what it does
// with it. The table of commands (command.cpp) holds one of each; RunCommand parses
// the command line by it, answers --help and a command line it does not take, and
// only then runs `run` with the arguments given.
inline constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);
struct Command {
  std::string_view name;
  const char* help = "";  // what --help prints
  std::span<const CommandOption> options = {};
  std::string_view operand = {};  // what its operands are, for messages: "FILE", "ARCHIVE.ZIP"
  std::size_t min_operands = 0;
  std::size_t max_operands = kAnyNumber;
  std::span<const std::string_view> exclusive = {};  // options of which one at most may be given
  int (*run)(const CommandArgs& args, const Services& services) = nullptr;
};

// The command line after `command`'s name, parsed by what it takes; or, when the
// command is not to run, the status it ends with at once: kCommandDone after its
// help was printed, kCommandUsage after the usage error's line.
Result<CommandArgs, int> ParseCommand(const Command& command, const std::vector<std::string>& args);

// The command of that name; nullptr when there is none.
const Command* FindCommand(std::string_view name);

// Runs the command `name` (one FindCommand knows) with the arguments after its name.
// Without a terminal and without a screen: data goes to standard output, messages to
// standard error. A run-time error (a file that cannot be read or written) ends the
// command with its "Runtime error" line and status 1.
int RunCommand(const std::string& name, const std::vector<std::string>& args, const Services& services);

}  // namespace talvo
