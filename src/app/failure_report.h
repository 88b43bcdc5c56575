#pragma once

#include <string>
#include <vector>

#include "common/console_text.h"

namespace talvo {

// Makes run-time failures of the OS layer end the program the way the toolkit ends
// it: the terminal given back first, then the report on standard error (the rescue
// text's lines after it, code page 437 as ui::Cp437OnConsole shows it for `code`),
// then the exit with the error number.
void InstallFailureReport(ConsoleCode code);

// Lines that a run-time failure must not lose (talvo edit's lines for the archives it
// is done with): written as they are to standard output, once the terminal is given
// back and before the report. Empty: none.
void KeepLinesThroughFailure(std::vector<std::string> lines);

}  // namespace talvo
