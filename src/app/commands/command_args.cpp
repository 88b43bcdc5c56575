#include "app/commands/command_args.h"

namespace talvo {
namespace {

const CommandOption* Find(std::span<const CommandOption> options, std::string_view name) {
  for (const CommandOption& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

// One argument that starts with "--"; `next` is the index of the one after it, moved
// on when the option takes it as its value.
void TakeOption(const std::vector<std::string>& args, std::size_t& next, std::span<const CommandOption> options,
                CommandArgs& parsed) {
  std::string_view arg = args[next - 1];
  std::size_t equals = arg.find('=');
  std::string_view name = arg.substr(0, equals);
  const CommandOption* option = Find(options, name);
  if (option == nullptr) {
    parsed.error = "unknown option '" + std::string(name) + "'";
  } else if (!option->takes_value && equals != std::string_view::npos) {
    parsed.error = "option '" + std::string(name) + "' takes no value";
  } else if (!option->takes_value) {
    parsed.flags.emplace(name);
  } else if (equals != std::string_view::npos) {
    parsed.values[std::string(name)] = std::string(arg.substr(equals + 1));
  } else if (next < args.size()) {
    parsed.values[std::string(name)] = args[next++];
  } else {
    parsed.error = "option '" + std::string(name) + "' needs a value";
  }
}

}  // namespace

CommandArgs ParseCommandArgs(const std::vector<std::string>& args, std::span<const CommandOption> options) {
  CommandArgs parsed;
  bool options_end = false;
  for (std::size_t next = 0; next < args.size() && parsed.error.empty();) {
    const std::string& arg = args[next++];
    if (options_end || arg == "-" || arg.empty() || arg[0] != '-') {
      parsed.operands.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (arg.rfind("--", 0) == 0) {
      TakeOption(args, next, options, parsed);
    } else {
      parsed.error = "unknown option '" + arg + "'";
    }
  }
  return parsed;
}

}  // namespace talvo
