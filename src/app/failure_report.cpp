#include "app/failure_report.h"

#include "os/runtime_error.h"
#include "ui/cp437.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

ConsoleCode g_code = ConsoleCode::EightBit;

void EndWithReport(int error_number, std::string_view report, std::string_view rescue) {
  ui::FatalExit(report, error_number, rescue.empty() ? std::string() : ui::Cp437OnConsole(rescue, g_code));
}

}  // namespace

void InstallFailureReport(ConsoleCode code) {
  g_code = code;
  os::SetFailureHandler(EndWithReport);
}

}  // namespace talvo
