#include "app/failure_report.h"

#include <string_view>

#include "os/runtime_error.h"
#include "ui/toolkit.h"

namespace talvo {

void InstallFailureReport() {
  os::SetFailureHandler([](int error_number, std::string_view report) { ui::FatalExit(report, error_number); });
}

}  // namespace talvo
