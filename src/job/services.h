#pragma once

#include <string>

#include "os/directory.h"
#include "os/file_system.h"
#include "os/process.h"

namespace talvo {

// What the screens, the steps of a job and the commands for scripts use of the outside
// world, built once by main (tests build their own). The screen, the keys and the clock
// are the toolkit's backend.
struct Services {
  os::FileSystem& files;             // TALVO.CFG and the description files
  os::DirectorySearch& directories;  // the archive chooser's listing
  os::ProgramStarter& programs;      // PKZIP.EXE and its comment run
  std::string installed_archiver;    // the PKZIP.EXE installed with TALVO; empty: none
};

}  // namespace talvo
