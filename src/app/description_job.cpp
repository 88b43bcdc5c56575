#include "app/description_job.h"

#include <optional>

#include "archive/archiver_location.h"
#include "archive/screens/archive_chooser.h"
#include "archive/screens/options_screen.h"
#include "archive/screens/run_archiver.h"
#include "config/config_file.h"
#include "config/screens/ensure_config.h"
#include "description/description_text.h"
#include "description/screens/description_editor.h"
#include "ui/toolkit.h"

namespace talvo {

// The steps in their order. A job cancelled in the chooser skips the editor, the
// options, the save and the archiver runs, and still hides the pointer.
void RunDescriptionJob(JobState& job, const Services& services) {
  job.ConfigPath = EnsureConfig(services.files, job.ConfigEntries);
  LoadConfig(services.files, job.ConfigPath, job.ConfigEntries);
  PresetDescription(job.DescriptionText);
  LoadExistingDescription(services.files, job.DescriptionText);
  ChooserOutcome chosen = ArchiveChooser(services.directories);
  job.ArchiveName = chosen.ArchiveName;
  job.JobCancelled = chosen.JobCancelled;
  if (!job.JobCancelled) {
    DescriptionEditor(job.DescriptionText, job.ArchiveName);
    // Esc on the options screen keeps the options of the last finished one.
    if (std::optional<ProcessingOptions> options = OptionsScreen(job.ArchiveName)) job.Options = *options;
    SaveDescription(services.files, job.DescriptionText, job.Options);
    RunArchiver({.ArchiverDir = job.ConfigEntries.ArchiverDir,
                 .ArchiveName = job.ArchiveName,
                 .Options = job.Options,
                 .Archiver = ChooseArchiver(job.ConfigEntries.ArchiverDir, services.installed_archiver)},
                services.programs, ui::CurrentBackend());
  }
  // Hidden here even when RunArchiver has already hidden it: defined behaviour.
  ui::HidePointer();
}

}  // namespace talvo
