#pragma once

#include <string>
#include <vector>

#include "archive/archiver_location.h"
#include "job/processing_options.h"
#include "os/process.h"
#include "ui/backend.h"

namespace talvo {

// What the archiver runs are built from.
struct ArchiverInputs {
  std::string ArchiverDir;  // the setting, as it stands
  std::string ArchiveName;  // the chosen archive
  ProcessingOptions Options;
  // The PKZIP.EXE every run starts: ChooseArchiver(ArchiverDir, the installed one),
  // made once before the runs.
  ArchiverChoice Archiver;
};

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

// One start of the archiver, built from the inputs.
struct ArchiverRun {
  os::CheckedProgram program;     // the chosen archiver
  std::string params;             // the parameter text, as a command line holds it
  std::vector<std::string> args;  // the same pieces, one argument each, uncut
  std::string stdin_file;         // empty: standard input is left as it is
};

inline constexpr std::size_t kCommandCapacity = 255;

// "-! " with UseVerification, else empty.
std::string VerifySwitch(const ProcessingOptions& options);
// Adds one description file of the current directory: "-a " + VerifySwitch + ArchiveName + " " + file.
// The program is the chosen one, inputs.Archiver.
ArchiverRun AddFileRun(const ArchiverInputs& inputs, const std::string& file_name);
// ArchiveName + " -z < " + the COMMENT.DIZ that is read: the one in ArchiverDir, the
// settings directory's when ArchiverDir is empty. The archiver reads the comment
// from that file as its standard input.
ArchiverRun CommentRun(const ArchiverInputs& inputs);
// The runs that add the description files, one for each of DescriptionFiles(Options)
// (job/processing_options.h), in that order.
std::vector<ArchiverRun> AddFileRuns(const ArchiverInputs& inputs);
// Why `run` may not start: the console line that says so when it would take its
// program or its standard input from a settings directory that may not be used
// (SettingsDirProblem); empty when it may start.
std::string RefusedRun(const ArchiverInputs& inputs, const ArchiverRun& run);

}  // namespace talvo
