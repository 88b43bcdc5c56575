#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// One option a command takes: "--name", or "--name VALUE" / "--name=VALUE".
struct CommandOption {
  std::string_view name;
  bool takes_value = false;
};

// A command's arguments, GNU style: options and operands in any order, "--" ends
// the options, "-" is an operand (standard input). -h is --help.
struct CommandArgs {
  bool help = false;
  std::set<std::string, std::less<>> flags;                // the options given without a value
  std::map<std::string, std::string, std::less<>> values;  // the last value of each option with one
  std::vector<std::string> operands;
  std::string error;  // not empty: the command line is not taken, and this says why

  bool has(std::string_view flag) const { return flags.count(flag) > 0; }
};

CommandArgs ParseCommandArgs(const std::vector<std::string>& args, std::span<const CommandOption> options);
inline CommandArgs ParseCommandArgs(const std::vector<std::string>& args,
                                    std::initializer_list<CommandOption> options) {
  return ParseCommandArgs(args, std::span<const CommandOption>(options.begin(), options.size()));
}

}  // namespace talvo
