#include "app/edit_command.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/archive_edit.h"
#include "app/commands/archive_description.h"
#include "app/commands/command.h"
#include "app/commands/command_args.h"
#include "app/commands/command_messages.h"
#include "app/failure_report.h"
#include "app/job_state.h"
#include "job/processing_options.h"
#include "os/console.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

constexpr const char* kEditHelp =
    "Usage: talvo edit [--sdi | --both] ARCHIVE.ZIP...\n"
    "\n"
    "Fixes the description an archive already has: for each archive in turn, a job on\n"
    "TALVO's screen with the editor, then the processing options, starting from the\n"
    "archive's own FILE_ID.DIZ at its root (its name in any letter case), else its\n"
    "DESC.SDI, else the current directory's FILE_ID.DIZ or DESC.SDI as a job loads\n"
    "it, else an empty description. The text is read as a job reads a description\n"
    "file (10 lines of at most 45 characters, Ctrl-Z ends it); a line under the\n"
    "heading says what of it was cut to fit.\n"
    "\n"
    "After the options a window asks \"Add the description to NAME.ZIP? (Y/N)\": Y\n"
    "writes FILE_ID.DIZ (and/or DESC.SDI, as ticked) into the current directory and\n"
    "runs PKZIP.EXE as a job does, which replaces the description in the archive in\n"
    "one piece; N (or Esc) leaves the archive and the current directory as they\n"
    "were and goes on to the next archive. At the end one line for each archive\n"
    "says what was done.\n"
    "\n"
    "An archive is read as every file TALVO reads (only a regular file, not another\n"
    "user's in a directory others may write); one that cannot be read, is damaged,\n"
    "or whose description is encrypted, over 1 MiB or damaged, is left as it is,\n"
    "without a screen; so is one that may not be written, or whose directory may\n"
    "not (the archiver writes the new archive beside it).\n"
    "\n"
    "  --sdi       write and add DESC.SDI instead of FILE_ID.DIZ (the options\n"
    "              screen starts with it ticked)\n"
    "  --both      write and add FILE_ID.DIZ, then DESC.SDI (both ticked)\n"
    "  -h, --help  show this help and exit\n"
    "\n"
    "Exit status: 0 when every archive was updated; 1 when one was declined, could\n"
    "not be read, or the archiver failed for it, or when there is no terminal; 2 to\n"
    "101 for a run-time error, as in a job; 64 for a command line it does not take.\n";

struct EditRequest {
  ProcessingOptions boxes;
  std::vector<std::string> archives;
};

constexpr CommandOption kEditOptions[] = {{"--sdi"}, {"--both"}};
constexpr std::string_view kEditFormats[] = {"--sdi", "--both"};

// Parsed, answered and refused as the commands for scripts are; it runs apart from
// them (RunEdit), since it takes the terminal.
const Command kEdit = {.name = kEditCommand,
                       .help = kEditHelp,
                       .options = kEditOptions,
                       .operand = "ARCHIVE.ZIP",
                       .min_operands = 1,
                       .exclusive = kEditFormats};

EditRequest Request(const CommandArgs& parsed) {
  const bool sdi = parsed.has("--sdi");
  return EditRequest{{.MakeDiz = !sdi, .MakeSdi = sdi || parsed.has("--both")}, parsed.operands};
}

std::string AddedFiles(const ProcessingOptions& options) {
  std::string files;
  for (const char* name : DescriptionFiles(options)) files += (files.empty() ? "" : " and ") + std::string(name);
  return files + " added" + (options.AddZipComment ? ", the comment set" : "");
}

std::string OutcomeLine(const std::string& archive, const EditOutcome& outcome, const ProcessingOptions& options) {
  std::string name = ShownName(archive);
  switch (outcome.end) {
    case EditOutcome::End::Added: return name + ": " + AddedFiles(options);
    case EditOutcome::End::Declined: return name + ": declined; nothing changed";
    default: return name + ": the archiver failed: " + outcome.problem;
  }
}

}  // namespace

int RunEdit(const std::vector<std::string>& args, const Services& services, EditScreen& screen) {
  SetCommandName(kEditCommand);
  Result<CommandArgs, int> parsed = ParseCommand(kEdit, args);
  if (!parsed) return parsed.error();
  int status = kCommandDone;
  const EditRequest request = Request(*parsed);
  JobState job;
  job.Options = request.boxes;
  // One line for each archive, said at the end; a run-time error in a later archive
  // says them before its report, so that what was done is not lost.
  std::vector<std::string> lines;
  auto say = [&lines](std::string line) {
    lines.push_back("talvo edit: " + std::move(line));
    KeepLinesThroughFailure(lines);
  };
  auto print_lines = [&lines] {
    KeepLinesThroughFailure({});
    for (const std::string& line : lines) os::WriteConsoleLine(line);
  };
  bool opened = false;
  for (const std::string& archive : request.archives) {
    ArchiveDescription found = ReadArchiveDescription(services.files, archive, {kDizName, kSdiName});
    if (found.outcome == ArchiveDescription::Outcome::Refused) {
      say(found.problem + "; nothing changed");
      status = kCommandFailed;
      continue;
    }
    if (std::string refusal = UpdateRefusal(services.files, archive); !refusal.empty()) {
      say(refusal + "; nothing changed");
      status = kCommandFailed;
      continue;
    }
    std::string error;
    if (!opened && !screen.Open(error)) {
      print_lines();
      os::WriteConsoleLine("talvo: " + error, stderr);
      return kCommandFailed;
    }
    if (!opened) ui::EnsureRows25();
    opened = true;
    EditStart start =
        found.outcome == ArchiveDescription::Outcome::Read ? ArchiveStart(found.member, found.bytes) : EditStart{};
    EditOutcome outcome = RunArchiveEdit(job, services, archive, start, request.boxes);
    say(OutcomeLine(archive, outcome, job.Options));
    if (outcome.end != EditOutcome::End::Added) status = kCommandFailed;
  }
  if (opened) {
    ui::RestoreStartupMode();
    screen.Close();
  }
  print_lines();
  return status;
}

}  // namespace talvo
