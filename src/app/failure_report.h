#pragma once

#include "common/console_text.h"

namespace talvo {

// Makes run-time failures of the OS layer end the program the way the toolkit ends
// it: the terminal given back first, then the report on standard error (the rescue
// text's lines after it, code page 437 as ui::Cp437OnConsole shows it for `code`),
// then the exit with the error number.
void InstallFailureReport(ConsoleCode code);

}  // namespace talvo
