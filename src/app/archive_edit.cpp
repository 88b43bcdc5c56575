#include "app/archive_edit.h"

#include <cerrno>
#include <vector>

#include "app/commands/command_messages.h"
#include "archive/screens/add_confirmation.h"
#include "archive/screens/options_screen.h"
#include "archive/screens/run_archiver.h"
#include "config/config_file.h"
#include "config/screens/ensure_config.h"
#include "description/screens/description_editor.h"
#include "os/paths.h"
#include "os/runtime_error.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

// "line 3", "lines 2-4, 7": the numbers in order, a run of consecutive ones as a range.
std::string Lines(const std::vector<int>& numbers) {
  std::string text = numbers.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (i > 0) text += ", ";
    text += std::to_string(numbers[i]);
    if (last > i) text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

}  // namespace

std::string CutNote(const std::string& member, const LoadedDescription& loaded) {
  std::vector<std::string> parts;
  if (!loaded.cut_lines.empty()) parts.push_back(Lines(loaded.cut_lines) + " at 45 characters");
  const std::string first_left_out = std::to_string(kDescriptionLines + 1);
  if (loaded.lines_left_out == 1) parts.push_back("line " + first_left_out + " left out");
  if (loaded.lines_left_out > 1)
    parts.push_back("lines " + first_left_out + "-" + std::to_string(kDescriptionLines + loaded.lines_left_out) +
                    " left out");
  if (parts.empty()) return {};
  std::string note = member + " cut to fit: " + parts[0];
  if (parts.size() > 1) note += "; " + parts[1];
  return note;
}

EditStart ArchiveStart(const std::string& member, std::string_view bytes) {
  LoadedDescription loaded = LoadDescriptionText(bytes);
  return {loaded.lines, CutNote(member, loaded)};
}

std::string UpdateRefusal(os::FileSystem& files, const std::string& archive) {
  if (files.MayWrite(archive.c_str()) != 0) return ShownName(archive) + " is read-only (" + os::ErrorText(errno) + ")";
  const std::string directory = os::DirectoryPart(archive);
  if (files.MayWrite(directory.c_str()) != 0)
    return ShownName(archive) + " cannot be updated: its directory " + ShownName(directory) + " is read-only (" +
           os::ErrorText(errno) + ")";
  return {};
}

EditOutcome RunArchiveEdit(JobState& job, const Services& services, const std::string& archive, const EditStart& start,
                           const ProcessingOptions& boxes) {
  job.ConfigPath = EnsureConfig(services.files, job.ConfigEntries);
  LoadConfig(services.files, job.ConfigPath, job.ConfigEntries);
  job.DescriptionText = start.archive_text.value_or(DescriptionLines{});
  if (!start.archive_text) LoadExistingDescription(services.files, job.DescriptionText);
  job.ArchiveName = os::FullPath(archive);
  job.JobCancelled = false;
  DescriptionEditor(job.DescriptionText, job.ArchiveName, start.note);
  // Esc on the options screen keeps the options of the last finished one, as in a job.
  if (std::optional<ProcessingOptions> options = OptionsScreen(job.ArchiveName, boxes)) job.Options = *options;
  EditOutcome outcome;
  if (AddConfirmation(job.ArchiveName)) {
    SaveDescription(services.files, job.DescriptionText, job.Options);
    ArchiverOutcome ran =
        RunArchiver({.ArchiverDir = job.ConfigEntries.ArchiverDir,
                     .ArchiveName = job.ArchiveName,
                     .Options = job.Options,
                     .Archiver = ChooseArchiver(job.ConfigEntries.ArchiverDir, services.installed_archiver)},
                    services.programs, ui::CurrentBackend());
    outcome = ran.done ? EditOutcome{EditOutcome::End::Added, {}}
                       : EditOutcome{EditOutcome::End::ArchiverFailed, ran.problem};
  }
  ui::HidePointer();
  return outcome;
}

}  // namespace talvo
