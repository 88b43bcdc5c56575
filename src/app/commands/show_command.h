#pragma once

#include <string>
#include <vector>

#include "app/commands/command.h"

namespace talvo {

// talvo show [--bbs NAME] FILE: prints a description as each BBS program (or the one
// named) lists it: its file-list line, then its extended description, after that
// program's own cuts and stripping, in the terminal's characters.
extern const Command kShowCommand;

}  // namespace talvo
