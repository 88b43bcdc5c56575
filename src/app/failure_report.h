#pragma once

#include <string>
#include <string_view>

namespace talvo {

// How code-page-437 text is shown on the console: the glyphs the screen showed, in
// the locale's characters (ui::terminal::Cp437OnConsole on the terminal).
using Cp437OnConsole = std::string (*)(std::string_view cp437);

// Makes run-time failures of the OS layer end the program the way the toolkit ends
// it: the terminal given back first, then the report on standard error (the rescue
// text's lines after it, as `shown` gives them), then the exit with the error number.
void InstallFailureReport(Cp437OnConsole shown);

}  // namespace talvo
