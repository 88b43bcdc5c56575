/*
 * Finds a command by name, parses its arguments by its table entry and runs it. RunCommand ties
 * this together: it installs the failure handler before parsing, so that a run-time error in
 * either stage can end through EndCommandWithReport, and it calls run() only when ParseCommand
 * returns arguments rather than a status.
 */
#include "app/commands/command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/commands/add_command.h"
#include "app/commands/check_command.h"
#include "app/commands/command_messages.h"
#include "app/commands/extract_command.h"
#include "app/commands/show_command.h"
#include "app/commands/wrap_command.h"
#include "common/console_text.h"
#include "os/console.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

// The commands, in the order --help lists them.
constexpr const Command* kCommands[] = {&kWrapCommand, &kAddCommand, &kCheckCommand, &kShowCommand, &kExtractCommand};

std::string Joined(std::span<const std::string_view> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : " and ") + std::string(names[i]);
  return text;
}

// A run-time error ends a command as every other failure of it does: with its line
// (the description's lines after it, when a save failed) and status 1.
void EndCommandWithReport(int /*error_number*/, std::string_view report, std::string_view rescue) {
  CommandMessage(report);
  ForEachLine(rescue, [](std::string_view line) { std::fprintf(stderr, "%s\n", ShownOnConsole(line).c_str()); });
  std::fflush(nullptr);
  // Ends the process from inside the failing call: the command's run() is not resumed, and objects
  // on the stack are not destroyed.
  std::exit(kCommandFailed);
}

}  // namespace

Result<CommandArgs, int> ParseCommand(const Command& command, const std::vector<std::string>& args) {
  CommandArgs parsed = ParseCommandArgs(args, command.options);
  if (!parsed.error.empty()) return CommandUsageError(parsed.error);
  // Help is answered before the checks on options and operands, so "talvo check --help" works
  // without a FILE.
  if (parsed.help) {
    os::WriteConsoleLines(command.help, stdout);
    return kCommandDone;
  }
  const auto given = std::count_if(command.exclusive.begin(), command.exclusive.end(),
                                   [&](std::string_view option) { return parsed.has(option); });
  if (given > 1) return CommandUsageError(Joined(command.exclusive) + " exclude each other");
  if (parsed.operands.size() < command.min_operands)
    return CommandUsageError("no " + std::string(command.operand) + " given");
  if (parsed.operands.size() > command.max_operands)
    return CommandUsageError("more than one " + std::string(command.operand));
  return parsed;
}

const Command* FindCommand(std::string_view name) {
  for (const Command* command : kCommands)
    if (command->name == name) return command;
  return nullptr;
}

int RunCommand(const std::string& name, const std::vector<std::string>& args, const Services& services) {
  const Command* command = FindCommand(name);
  // No message is printed here, so callers should check the name with FindCommand first.
  if (command == nullptr) return kCommandUsage;
  SetCommandName(command->name);
  os::SetFailureHandler(EndCommandWithReport);
  Result<CommandArgs, int> parsed = ParseCommand(*command, args);
  if (!parsed) return parsed.error();
  int status = command->run(*parsed, services);
  // Buffered output can fail as late as this flush, on a full disk for instance; a status that
  // already reports a failure is kept.
  if (std::fflush(stdout) != 0 && status == kCommandDone) {
    CommandMessage("cannot write the output");
    status = kCommandFailed;
  }
  return status;
}

}  // namespace talvo
