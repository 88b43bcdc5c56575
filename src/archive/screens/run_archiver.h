#pragma once

#include <string>

#include "archive/archiver_runs.h"
#include "os/process.h"
#include "ui/backend.h"

namespace talvo {

// Adds the written description file(s) to ArchiveName with the chosen PKZIP.EXE (from
// ArchiverDir, or the installed one when ArchiverDir holds none, see
// archive/archiver_location.h), then sets the archive comment from COMMENT.DIZ when
// AddZipComment is on. Every program is started through `programs`, with `screen`
// suspended around the runs (the console shows their lines). Nothing is taken from a
// settings directory that may not be used (SettingsDirProblem), and a console line
// says so. When the archiver cannot be started, kFailedStartNotice follows the
// console's failure line and a key is waited for on `screen`'s console before anything
// goes on. Every run is made whatever became of the ones before it; how they went is
// given back, for the callers that look (a job does not).
struct ArchiverOutcome {
  bool done = true;     // every run started and ended with errorlevel 0
  std::string problem;  // otherwise what became of the first that did not, for a message
};
ArchiverOutcome RunArchiver(const ArchiverInputs& inputs, os::ProgramStarter& programs, ui::Backend& screen);

inline constexpr const char* kFailedStartNotice = "Press any key to continue . . .";

}  // namespace talvo
