#include "app/description_job.h"

#include "archive/archive_chooser.h"
#include "archive/run_archiver.h"
#include "config/config_file.h"
#include "config/config_screen.h"
#include "description/description_editor.h"
#include "description/description_text.h"
#include "ui/toolkit.h"

namespace talvo {

// One description job from end to end. The editor, the save and the archiver runs
// each test JobCancelled themselves and do nothing once the chooser has set it.
void RunDescriptionJob() {
  EnsureConfig();
  LoadConfig();
  PresetDescription();
  LoadExistingDescription();
  ArchiveChooser();
  DescriptionEditor();
  SaveDescription();
  RunArchiver();
  // Hidden here even when RunArchiver has already hidden it: defined behaviour.
  ui::HidePointer();
}

}  // namespace talvo
