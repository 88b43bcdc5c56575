#include "archive/run_archiver.h"

#include <initializer_list>
#include <string_view>

#include "archive/archiver_location.h"
#include "archive/job_state.h"
#include "config/config_file.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

os::SpawnStarter real_starter;
os::ProgramStarter* starter = &real_starter;

// Appends the pieces in order; whatever would go beyond the capacity is dropped.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece.substr(0, kCommandCapacity - text.size()));
  return text;
}

std::string CommentFile() { return ArchiverDirectory() + "/COMMENT.DIZ"; }

// ArchiverPath(), or the installed PKZIP.EXE when ArchiverDir holds none.
std::string ProgramToRun() {
  ArchiverChoice choice = ChooseArchiver();
  if (choice.installed || ConfigEntries.ArchiverDir.empty()) return choice.program;
  return ArchiverPath();
}

void SayWhichArchiver() {
  ArchiverChoice choice = ChooseArchiver();
  if (choice.installed) os::WriteConsoleLine(InstalledArchiverLine(choice));
}

void Start(const ArchiverRun& run) {
  starter->Run(run.program, run.args, run.stdin_file.empty() ? nullptr : &run.stdin_file);
}

void SuspendScreen() {
  if (ui::HasBackend()) ui::CurrentBackend().Suspend();
}

void ResumeScreen() {
  if (ui::HasBackend()) ui::CurrentBackend().Resume();
}

void AddDescriptionFiles() {
  if (MakeDiz || !MakeSdi) Start(AddFileRun("FILE_ID.DIZ"));
  if (MakeSdi) Start(AddFileRun("DESC.SDI"));
}

void SetComment() {
  os::ClearConsole();
  ArchiverRun run = CommentRun();
  os::WriteConsoleLine(run.params);
  SayWhichArchiver();
  Start(run);
}

}  // namespace

std::string VerifySwitch() { return UseVerification ? "-! " : ""; }

std::string ArchiverPath() { return Joined({ConfigEntries.ArchiverDir, "/PKZIP.EXE"}); }

ArchiverRun AddFileRun(const std::string& file_name) {
  ArchiverRun run;
  run.program = ProgramToRun();
  run.params = Joined({"-a ", VerifySwitch(), ArchiveName, " ", file_name});
  run.args.push_back("-a");
  if (UseVerification) run.args.push_back("-!");
  run.args.push_back(ArchiveName);
  run.args.push_back(file_name);
  return run;
}

ArchiverRun CommentRun() {
  ArchiverRun run;
  run.program = ProgramToRun();
  run.params = Joined({ArchiveName, " -z < ", ConfigEntries.ArchiverDir, "/COMMENT.DIZ"});
  run.args = {ArchiveName, "-z"};
  run.stdin_file = CommentFile();
  return run;
}

void UseProgramStarter(os::ProgramStarter* replacement) {
  starter = replacement ? replacement : &real_starter;
}

void RunArchiver() {
  if (JobCancelled) return;
  ui::HidePointer();
  SuspendScreen();
  os::ClearConsole();
  SayWhichArchiver();
  AddDescriptionFiles();
  if (AddZipComment) SetComment();
  ResumeScreen();
  if (AddZipComment) ui::Speaker().TwoToneBeep();
}

}  // namespace talvo
