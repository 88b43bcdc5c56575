#include "app/commands/command.h"

#include <cstdio>
#include <cstdlib>

#include "app/commands/add_command.h"
#include "app/commands/check_command.h"
#include "app/commands/command_messages.h"
#include "app/commands/extract_command.h"
#include "app/commands/show_command.h"
#include "app/commands/wrap_command.h"
#include "common/console_text.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

constexpr Command kCommands[] = {
    {"wrap", RunWrap}, {"add", RunAdd}, {"check", RunCheck}, {"show", RunShow}, {"extract", RunExtract},
};

// A run-time error ends a command as every other failure of it does: with its line
// (the description's lines after it, when a save failed) and status 1.
void EndCommandWithReport(int /*error_number*/, std::string_view report, std::string_view rescue) {
  CommandMessage(report);
  ForEachLine(rescue, [](std::string_view line) { std::fprintf(stderr, "%s\n", ShownOnConsole(line).c_str()); });
  std::fflush(nullptr);
  std::exit(kCommandFailed);
}

}  // namespace

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

int RunCommand(const std::string& name, const std::vector<std::string>& args, const Services& services) {
  const Command* command = FindCommand(name);
  if (command == nullptr) return kCommandUsage;
  SetCommandName(command->name);
  os::SetFailureHandler(EndCommandWithReport);
  int status = command->run(args, services);
  if (std::fflush(stdout) != 0 && status == kCommandDone) {
    CommandMessage("cannot write the output");
    status = kCommandFailed;
  }
  return status;
}

}  // namespace talvo
