#include "app/failure_report.h"

#include "os/runtime_error.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

Cp437OnConsole g_shown = nullptr;

void EndWithReport(int error_number, std::string_view report, std::string_view rescue) {
  ui::FatalExit(report, error_number, rescue.empty() ? std::string() : g_shown(rescue));
}

}  // namespace

void InstallFailureReport(Cp437OnConsole shown) {
  g_shown = shown;
  os::SetFailureHandler(EndWithReport);
}

}  // namespace talvo
