#include "os/console.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace os {
namespace {

const char* EnvironmentValue(const char* name) { return std::getenv(name); }

std::string& Name() {
  static std::string name = "talvo";
  return name;
}

}  // namespace

talvo::ConsoleCode EnvironmentConsoleCode() {
  static const talvo::ConsoleCode code = talvo::EnvironmentConsoleCode(EnvironmentValue);
  return code;
}

std::string PrintableOnConsole(std::string_view text, talvo::ConsoleTabs tabs) {
  return talvo::PrintableOnConsole(text, EnvironmentConsoleCode(), tabs);
}

std::string PrintableOnStandardError(std::string_view text) {
  if (isatty(STDERR_FILENO) == 1) return PrintableOnConsole(text, talvo::ConsoleTabs::Kept);
  std::string out(text);
  for (char& c : out)
    if (c == '\0') c = '?';
  return out;
}

void ClearConsole() {
  std::fputs("\033[H\033[2J", stdout);
  std::fflush(stdout);
}

void WriteConsoleLine(std::string_view line, std::FILE* stream) {
  talvo::WriteConsoleLine(stream, line, EnvironmentConsoleCode());
  std::fflush(stream);
}

void WriteConsoleLines(std::string_view text, std::FILE* stream) {
  talvo::WriteConsoleLines(stream, text, EnvironmentConsoleCode());
}

const std::string& ProgramName() { return Name(); }

void SetProgramName(std::string name) { Name() = std::move(name); }

}  // namespace os
