#include "archive/screens/run_archiver.h"

#include "os/console.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

void SayWhichArchiver(const ArchiverInputs& inputs) {
  if (inputs.Archiver.installed) os::WriteConsoleLine(InstalledArchiverLine(inputs.Archiver, inputs.ArchiverDir));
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
