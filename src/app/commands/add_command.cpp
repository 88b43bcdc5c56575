#include "app/commands/add_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commands/command_args.h"
#include "app/commands/command_messages.h"
#include "app/commands/termination_signals.h"
#include "app/commands/wrap_command.h"
#include "archive/archiver_location.h"
#include "archive/archiver_runs.h"
#include "config/config_file.h"
#include "description/description_text.h"
#include "job/processing_options.h"
#include "os/console.h"
#include "os/paths.h"
#include "os/runtime_error.h"
#include "os/termination.h"
#include "pkzip/names.h"

namespace talvo {
namespace {

constexpr const char* kAddHelp =
    "Usage: talvo add [--sdi | --both] [--comment] [--verify] [--create]\n"
    "                 [--text FILE] ARCHIVE.ZIP...\n"
    "\n"
    "Does what a job on TALVO's screen does after the editor, for each archive in\n"
    "turn, all with the same description: writes FILE_ID.DIZ (DESC.SDI with --sdi,\n"
    "both with --both) into the current directory and runs PKZIP.EXE to add it to the\n"
    "archive. An archive that is not there is refused, unless --create asks for a\n"
    "new one. PKZIP's rule gives a name without an extension .ZIP (UPLOAD is\n"
    "UPLOAD.ZIP); a name that stands for a device, a directory or anything else that\n"
    "is no regular file is refused as it is given, before that rule.\n"
    "\n"
    "The description is the text of FILE (- for standard input) as talvo wrap makes\n"
    "it; a text that does not fit in 10 lines of 45 characters is refused. Without\n"
    "--text it is the current directory's FILE_ID.DIZ, or else its DESC.SDI, read as\n"
    "a job reads it (10 lines of at most 45 characters) and written back as a job\n"
    "writes it (empty lines left out, CR LF). The description files stay in the\n"
    "current directory afterwards, as after a job on the screen.\n"
    "\n"
    "The archiver is the one a job runs: PKZIP.EXE in the PKZip Path Name directory\n"
    "that TALVO.CFG names (TALVO.CFG is looked for in the current directory, along\n"
    "PATH, then in the settings directory ~/.config/talvo; an empty or missing\n"
    "setting means the settings directory), or else the PKZIP.EXE installed with\n"
    "TALVO. It updates every archive in one piece or not at all. What the archiver\n"
    "prints goes to standard error, with TALVO's messages; nothing goes to standard\n"
    "output.\n"
    "\n"
    "  --sdi        write and add DESC.SDI instead of FILE_ID.DIZ\n"
    "  --both       write and add FILE_ID.DIZ, then DESC.SDI\n"
    "  --comment    then set the archive comment from COMMENT.DIZ in the PKZip Path\n"
    "               Name directory (the settings directory when it is empty)\n"
    "  --verify     pass PKZIP's authenticity-verification switch -!\n"
    "  --create     let the archiver make an archive that is not there yet\n"
    "  --text FILE  the text of the description (- for standard input)\n"
    "  -h, --help   show this help and exit\n"
    "\n"
    "Exit status: 0 when every archive was updated; 1 when an archive is not there\n"
    "(without --create) or is no regular file, or the description is missing, empty\n"
    "or too long (then nothing is written), a file cannot be written, or the\n"
    "archiver cannot start or ends with an errorlevel (its message and TALVO's line\n"
    "say which; that archive's runs stop there, the other archives are still done);\n"
    "64 for a command line it does not take. A terminating signal (Ctrl+C and\n"
    "Ctrl+\\ too, and at any moment) leaves the archives not reached yet as they\n"
    "were: it is passed on to a running archiver, and the command then ends with\n"
    "128 + the signal.\n";

struct AddRequest {
  ProcessingOptions options;
  bool create = false;
  std::optional<std::string> text_file;
  std::vector<std::string> archives;
};

constexpr CommandOption kAddOptions[] = {{"--sdi"},    {"--both"},   {"--comment"},
                                         {"--verify"}, {"--create"}, {"--text", /*takes_value=*/true}};
constexpr std::string_view kAddFormats[] = {"--sdi", "--both"};

AddRequest Request(const CommandArgs& parsed) {
  AddRequest request;
  request.options = {.MakeDiz = !parsed.has("--sdi"),
                     .MakeSdi = parsed.has("--sdi") || parsed.has("--both"),
                     .UseVerification = parsed.has("--verify"),
                     .AddZipComment = parsed.has("--comment")};
  request.create = parsed.has("--create");
  if (auto text = parsed.values.find("--text"); text != parsed.values.end()) request.text_file = text->second;
  request.archives = parsed.operands;
  return request;
}

// Why `name` may not be given to the archiver ("" when it may): a name that stands
// for no regular file, as given (/dev/null would become /dev/null.ZIP otherwise),
// or, by the name the archiver opens, no regular file there, or none at all
// without `create`. A script that misspells the archive, or whose build made none,
// is stopped instead of getting a new archive that holds only the description.
std::string ArchiveProblem(os::FileSystem& files, const std::string& name, bool create) {
  auto not_an_archive = [](const std::string& shown, const struct stat& info) {
    return ShownName(shown) + ": not an archive (" +
           os::ErrorText(S_ISDIR(info.st_mode) ? EISDIR : os::kNotRegularFile) + ")";
  };
  struct stat info {};
  if (files.Status(name.c_str(), info) == 0 && !S_ISREG(info.st_mode)) return not_an_archive(name, info);
  std::string file = pkzip::WithZipExtension(name);
  if (files.Status(file.c_str(), info) == 0) return S_ISREG(info.st_mode) ? "" : not_an_archive(file, info);
  if (errno != ENOENT) return ShownName(file) + ": cannot look at it (" + os::ErrorText(errno) + ")";
  return create ? "" : ShownName(file) + ": no such archive (--create makes a new one)";
}

// Every archive looked at before anything is written; false when one may not be
// used (a line says why for each).
bool ArchivesUsable(os::FileSystem& files, const AddRequest& request) {
  bool usable = true;
  for (const std::string& archive : request.archives) {
    if (std::string problem = ArchiveProblem(files, archive, request.create); !problem.empty()) {
      CommandMessage(problem + ", nothing written");
      usable = false;
    }
  }
  return usable;
}

bool IsEmpty(const DescriptionLines& lines) {
  for (const std::string& line : lines)
    if (!line.empty()) return false;
  return true;
}

// The description to write, or why there is none.
Result<DescriptionLines> TakeDescription(const Services& services, const AddRequest& request) {
  DescriptionLines lines;
  if (request.text_file) {
    Result<PastedDescription> wrapped = WrapText(services, *request.text_file);
    if (!wrapped) return Failed(wrapped.error());
    if (wrapped->dropped)
      return Failed("the text does not fit in 10 lines of 45 characters (talvo wrap shows what fits): nothing written");
    lines = wrapped->lines;
  } else if (!LoadExistingDescription(services.files, lines)) {
    return Failed("no FILE_ID.DIZ or DESC.SDI in the current directory, and no --text: nothing written");
  }
  if (IsEmpty(lines)) return Failed("the description is empty: nothing written");
  return lines;
}

// One run for `archive` (as the command line named it); false when it failed, and a
// line says why.
bool Start(const Services& services, const ArchiverInputs& inputs, const ArchiverRun& run, const std::string& archive) {
  if (std::string refused = RefusedRun(inputs, run); !refused.empty()) {
    CommandMessage(refused);
    return false;
  }
  os::ProgramStatus status = services.programs.RunForStatus(
      run.program, run.args, run.stdin_file.empty() ? nullptr : &run.stdin_file, os::ProgramOutput::StandardError);
  os::EndOnTermination();
  std::string what = ShownName(archive) + ": " + ShownName(run.program.path());
  if (!status.started) {
    CommandMessage(ShownName(archive) + ": the archiver did not start");
  } else if (status.signal == SIGINT || status.signal == SIGQUIT) {
    // Ctrl+C or Ctrl+\ on the terminal, which stopped the archiver: the command stops too.
    CommandMessage(what + " ended by signal " + std::to_string(status.signal));
    os::EndForSignal(status.signal);
  } else if (status.signal != 0) {
    CommandMessage(what + " ended by signal " + std::to_string(status.signal));
  } else if (status.exit_code != 0) {
    CommandMessage(what + " ended with errorlevel " + std::to_string(status.exit_code));
  }
  return status.started && status.signal == 0 && status.exit_code == 0;
}

// The runs a job makes for one archive, in its order; the first that fails ends them.
bool AddTo(const Services& services, const ArchiverInputs& inputs, const std::string& archive) {
  std::vector<ArchiverRun> runs = AddFileRuns(inputs);
  if (inputs.Options.AddZipComment) runs.push_back(CommentRun(inputs));
  for (const ArchiverRun& run : runs)
    if (!Start(services, inputs, run, archive)) return false;
  return true;
}

int RunAdd(const CommandArgs& parsed, const Services& services) {
  int status = kCommandDone;
  const AddRequest request = Request(parsed);
  TerminationSignals signals;
  if (!ArchivesUsable(services.files, request)) return kCommandFailed;
  Result<DescriptionLines> lines = TakeDescription(services, request);
  if (!lines) {
    CommandMessage(lines.error());
    return kCommandFailed;
  }
  ConfigEntryTable settings;
  LoadConfig(services.files, LocateConfig(services.files), settings);
  os::EndOnTermination();
  SaveDescription(services.files, *lines, request.options);
  os::EndOnTermination();
  // Chosen once: every archive's runs start the archiver the line names.
  ArchiverChoice choice = ChooseArchiver(settings.ArchiverDir, services.installed_archiver);
  if (choice.installed) CommandMessage(InstalledArchiverLine(choice, settings.ArchiverDir));
  for (const std::string& archive : request.archives) {
    ArchiverInputs inputs{.ArchiverDir = settings.ArchiverDir,
                          .ArchiveName = os::FullPath(archive),
                          .Options = request.options,
                          .Archiver = choice};
    if (!AddTo(services, inputs, archive)) status = kCommandFailed;
  }
  return status;
}

}  // namespace

const Command kAddCommand = {.name = "add",
                             .help = kAddHelp,
                             .options = kAddOptions,
                             .operand = "ARCHIVE.ZIP",
                             .min_operands = 1,
                             .exclusive = kAddFormats,
                             .run = RunAdd};

}  // namespace talvo
