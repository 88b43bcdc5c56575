#include "archive/run_archiver.h"

#include <initializer_list>
#include <string_view>

#include "archive/archiver_location.h"
#include "config/settings_dir.h"
#include "os/console.h"
#include "os/runtime_error.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

// Appends the pieces in order; whatever would go beyond the capacity is dropped.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece.substr(0, kCommandCapacity - text.size()));
  return text;
}

std::string CommentFile(const ArchiverInputs& inputs) { return ArchiverDirectory(inputs.ArchiverDir) + "/COMMENT.DIZ"; }

void SayWhichArchiver(const ArchiverInputs& inputs) {
  if (inputs.Archiver.installed) os::WriteConsoleLine(InstalledArchiverLine(inputs.Archiver, inputs.ArchiverDir));
}

// Whether the run takes its program or its standard input from the settings directory.
bool FromSettingsDir(const ArchiverInputs& inputs, const ArchiverRun& run) {
  return inputs.ArchiverDir.empty() && (!inputs.Archiver.installed || !run.stdin_file.empty());
}

// Keeps the first run that did not end well.
void Note(ArchiverOutcome& outcome, const ArchiverRun& run, const os::ProgramStatus& status) {
  if (!outcome.done) return;
  std::string program = os::PrintableOnConsole(run.program.path());
  if (!status.started) {
    outcome = {false, "the archiver did not start"};
  } else if (status.signal != 0) {
    outcome = {false, program + " ended by signal " + std::to_string(status.signal)};
  } else if (status.exit_code != 0) {
    outcome = {false, program + " ended with errorlevel " + std::to_string(status.exit_code)};
  }
}

// A settings directory that may not be used (SettingsDirProblem) starts nothing;
// the console line says why, as for a program that cannot be started.
os::ProgramStatus Start(const ArchiverInputs& inputs, os::ProgramStarter& programs, const ArchiverRun& run) {
  if (std::string refused = RefusedRun(inputs, run); !refused.empty()) {
    os::WriteConsoleLine(refused);
    return {};
  }
  return programs.RunForStatus(run.program, run.args, run.stdin_file.empty() ? nullptr : &run.stdin_file,
                               os::ProgramOutput::Console);
}

// Each one in turn, also after a start that failed; false when the archiver could
// not be started for one of them.
bool AddDescriptionFiles(const ArchiverInputs& inputs, os::ProgramStarter& programs, ArchiverOutcome& outcome) {
  bool started = true;
  for (const ArchiverRun& run : AddFileRuns(inputs)) {
    os::ProgramStatus status = Start(inputs, programs, run);
    Note(outcome, run, status);
    started = status.started && started;
  }
  return started;
}

// The full screen would come back at once and hide the line that says the archiver
// could not be started: the user reads it first, before anything clears the console.
void ShowFailedStart(ui::Backend& screen) {
  os::WriteConsoleLine(kFailedStartNotice);
  screen.WaitForConsoleKey();
}

void SetComment(const ArchiverInputs& inputs, os::ProgramStarter& programs, ArchiverOutcome& outcome) {
  os::ClearConsole();
  ArchiverRun run = CommentRun(inputs);
  os::WriteConsoleLine(run.params);
  SayWhichArchiver(inputs);
  Note(outcome, run, Start(inputs, programs, run));
}

}  // namespace

std::string VerifySwitch(const ProcessingOptions& options) { return options.UseVerification ? "-! " : ""; }

ArchiverRun AddFileRun(const ArchiverInputs& inputs, const std::string& file_name) {
  ArchiverRun run;
  run.program = inputs.Archiver.program;
  run.params = Joined({"-a ", VerifySwitch(inputs.Options), inputs.ArchiveName, " ", file_name});
  run.args.push_back("-a");
  if (inputs.Options.UseVerification) run.args.push_back("-!");
  run.args.push_back(inputs.ArchiveName);
  run.args.push_back(file_name);
  return run;
}

ArchiverRun CommentRun(const ArchiverInputs& inputs) {
  ArchiverRun run;
  run.program = inputs.Archiver.program;
  run.stdin_file = CommentFile(inputs);
  run.params = Joined({inputs.ArchiveName, " -z < ", run.stdin_file});
  run.args = {inputs.ArchiveName, "-z"};
  return run;
}

std::vector<ArchiverRun> AddFileRuns(const ArchiverInputs& inputs) {
  std::vector<ArchiverRun> runs;
  for (const char* name : DescriptionFiles(inputs.Options)) runs.push_back(AddFileRun(inputs, name));
  return runs;
}

std::string RefusedRun(const ArchiverInputs& inputs, const ArchiverRun& run) {
  int problem = FromSettingsDir(inputs, run) ? SettingsDirProblem() : 0;
  if (problem == 0) return {};
  return "talvo: cannot use the settings directory " + SettingsDir() + ": " + os::ErrorText(problem);
}

ArchiverOutcome RunArchiver(const ArchiverInputs& inputs, os::ProgramStarter& programs, ui::Backend& screen) {
  ArchiverOutcome outcome;
  ui::HidePointer();
  screen.Suspend();
  os::ClearConsole();
  SayWhichArchiver(inputs);
  if (!AddDescriptionFiles(inputs, programs, outcome)) ShowFailedStart(screen);
  if (inputs.Options.AddZipComment) SetComment(inputs, programs, outcome);
  screen.Resume();
  if (inputs.Options.AddZipComment) ui::Speaker().TwoToneBeep();
  return outcome;
}

}  // namespace talvo
