#include "app/commands/command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/commands/add_command.h"
#include "app/commands/check_command.h"
#include "app/commands/command_messages.h"
#include "app/commands/extract_command.h"
#include "app/commands/wrap_command.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

constexpr Command kCommands[] = {
    {"wrap", RunWrap},
    {"add", RunAdd},
    {"check", RunCheck},
    {"extract", RunExtract},
};

// A run-time error ends a command as every other failure of it does: with its line
// (the description's lines after it, when a save failed) and status 1.
void EndCommandWithReport(int /*error_number*/, std::string_view report, std::string_view rescue) {
  CommandMessage(report);
  for (std::size_t start = 0; start < rescue.size();) {
    std::size_t end = std::min(rescue.find('\n', start), rescue.size());
    std::fprintf(stderr, "%s\n", ShownOnConsole(rescue.substr(start, end - start)).c_str());
    start = end + 1;
  }
  std::fflush(nullptr);
  std::exit(kCommandFailed);
}

}  // namespace

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

int RunCommand(const std::string& name, const std::vector<std::string>& args, const CommandServices& services) {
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
