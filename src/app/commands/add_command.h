#pragma once

#include <string>
#include <vector>

#include "app/commands/command.h"

namespace talvo {

// talvo add [--sdi | --both] [--comment] [--verify] [--text FILE] ARCHIVE.ZIP...:
// writes the description file(s) into the current directory and adds them to each
// archive with the archiver a job on the screen would run.
extern const Command kAddCommand;

}  // namespace talvo
