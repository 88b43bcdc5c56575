#pragma once

namespace talvo {

// Makes run-time failures of the OS layer end the program the way the toolkit ends
// it: the terminal given back first, then the report on standard error, then the
// exit with the error number.
void InstallFailureReport();

}  // namespace talvo
