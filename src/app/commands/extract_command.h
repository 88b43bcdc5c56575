#pragma once

#include <string>
#include <vector>

#include "app/commands/command.h"

namespace talvo {

// talvo extract [--sdi] ARCHIVE.ZIP: prints the bytes of the archive's FILE_ID.DIZ
// (DESC.SDI with --sdi) on standard output, as they are.
extern const Command kExtractCommand;

}  // namespace talvo
