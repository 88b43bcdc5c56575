#pragma once

#include <string>

#include "os/directory.h"

namespace talvo {

// How the chooser was left.
struct ChooserOutcome {
  // The directory shown, with its trailing "/", then the highlighted entry's name;
  // set also when the chooser was cancelled.
  std::string ArchiveName;
  // Left with Esc or F10, or with nothing to choose: the rest of the job does nothing.
  bool JobCancelled = false;
};

// Lets the user pick a .ZIP file, starting in the current directory, listed through
// `directories`. The current directory is the same again afterwards.
ChooserOutcome ArchiveChooser(os::DirectorySearch& directories);

}  // namespace talvo
