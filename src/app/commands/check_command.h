#pragma once

#include <string>
#include <vector>

#include "app/commands/command.h"

namespace talvo {

// talvo check FILE...: reports, line by line and column by column, what the BBS programs
// will do with each description (a FILE_ID.DIZ, a DESC.SDI, or the one in a .ZIP),
// one finding a line as compilers print them.
extern const Command kCheckCommand;

}  // namespace talvo
