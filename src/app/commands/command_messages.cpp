#include "app/commands/command_messages.h"

#include <cstdio>
#include <string>

#include "app/commands/command.h"
#include "common/console_text.h"
#include "os/console.h"
#include "ui/cp437.h"

namespace talvo {
namespace {

std::string& Name() {
  static std::string name;
  return name;
}

}  // namespace

void SetCommandName(std::string_view name) {
  Name() = name;
  os::SetProgramName("talvo " + Name());
}

void CommandMessage(std::string_view text) {
  // The lines the archiver's runs share with the full-screen program name it already.
  constexpr std::string_view kProgramPrefix = "talvo: ";
  if (text.starts_with(kProgramPrefix)) text.remove_prefix(kProgramPrefix.size());
  os::WriteConsoleLine(os::ProgramName() + ": " + std::string(text), stderr);
}

int CommandUsageError(std::string_view text) {
  CommandMessage(std::string(text) + " (see talvo " + Name() + " --help)");
  return kCommandUsage;
}

std::string ShownOnConsole(std::string_view cp437) { return ui::Cp437OnConsole(cp437, os::EnvironmentConsoleCode()); }

std::string ShownName(std::string_view name) { return os::PrintableOnConsole(name); }

}  // namespace talvo
