#pragma once

#include <optional>
#include <string>

#include "app/job_state.h"
#include "description/description_text.h"
#include "job/processing_options.h"
#include "job/services.h"

namespace talvo {

// What an archive's edit starts from, found before any screen is up.
struct EditStart {
  // The archive's own description as the loader reads it; nothing: the current
  // directory's, as a job loads it, or else an empty one.
  std::optional<DescriptionLines> archive_text;
  std::string note;  // what of the archive's text was cut to fit, for the editor; empty: nothing
};

// The start for a member `member` of an archive holding `bytes`.
EditStart ArchiveStart(const std::string& member, std::string_view bytes);

// The editor's note on what the loader cut of `member`'s text: "FILE_ID.DIZ cut to
// fit: lines 2-3, 7 at 45 characters; lines 11-12 left out"; empty when nothing was.
std::string CutNote(const std::string& member, const LoadedDescription& loaded);

// Why `archive` cannot be updated, as far as can be told before any screen is up, so
// that nobody types a description that cannot be added: the archive may not be
// written, or the directory that holds it may not (the archiver writes the new
// archive beside the old one). "UPLOAD.ZIP is read-only (Permission denied)"; empty:
// nothing seen in the way, and the archiver's run still decides.
std::string UpdateRefusal(os::FileSystem& files, const std::string& archive);

// How the edit of one archive ended.
struct EditOutcome {
  enum class End {
    Added,           // the description files were written and the archiver runs all went well
    Declined,        // the user said no: nothing written, nothing run
    ArchiverFailed,  // written, but a run did not start or ended with an errorlevel: `problem`
  } end = End::Declined;
  std::string problem;
};

// A description job on `archive` (as the command line names it) with the job's own
// screens and steps on the run's `job`: the configuration as a job finds it, the
// editor on `start`'s text, the options screen with its boxes as `boxes`, then, only
// once the user says yes to adding it, the files written and the archiver run as in
// a job. The pointer is hidden at the end in any case.
EditOutcome RunArchiveEdit(JobState& job, const Services& services, const std::string& archive, const EditStart& start,
                           const ProcessingOptions& boxes);

}  // namespace talvo
