#include "app/failure_report.h"

#include <utility>

#include "os/console.h"
#include "os/runtime_error.h"
#include "ui/cp437.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

ConsoleCode g_code = ConsoleCode::EightBit;

std::vector<std::string>& KeptLines() {
  static std::vector<std::string> lines;
  return lines;
}

void EndWithReport(int error_number, std::string_view report, std::string_view rescue) {
  if (!KeptLines().empty()) {
    ui::CurrentBackend().Shutdown();  // FatalExit's own shutdown then does nothing
    for (const std::string& line : KeptLines()) os::WriteConsoleLine(line);
  }
  ui::FatalExit(report, error_number, rescue.empty() ? std::string() : ui::Cp437OnConsole(rescue, g_code));
}

}  // namespace

void InstallFailureReport(ConsoleCode code) {
  g_code = code;
  os::SetFailureHandler(EndWithReport);
}

void KeepLinesThroughFailure(std::vector<std::string> lines) { KeptLines() = std::move(lines); }

}  // namespace talvo
