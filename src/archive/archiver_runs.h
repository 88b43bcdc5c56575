#pragma once

#include <string>
#include <vector>

#include "archive/archiver_location.h"
#include "job/processing_options.h"
#include "os/process.h"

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
