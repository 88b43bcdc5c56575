#include "archive/archiver_runs.h"

#include <initializer_list>
#include <string_view>

#include "archive/archiver_location.h"
#include "config/settings_dir.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

// Appends the pieces in order; whatever would go beyond the capacity is dropped.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece.substr(0, kCommandCapacity - text.size()));
  return text;
}

std::string CommentFile(const ArchiverInputs& inputs) { return ArchiverDirectory(inputs.ArchiverDir) + "/COMMENT.DIZ"; }

// Whether the run takes its program or its standard input from the settings directory.
bool FromSettingsDir(const ArchiverInputs& inputs, const ArchiverRun& run) {
  return inputs.ArchiverDir.empty() && (!inputs.Archiver.installed || !run.stdin_file.empty());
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

}  // namespace talvo
