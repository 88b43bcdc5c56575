#pragma once

#include <string>

#include "pkzip/failure.h"

namespace pkzip {

// "-z": replaces the archive comment with standard input, byte for byte, through a new
// file beside the archive that is renamed over it at the end. The archive stays locked
// against other runs meanwhile, as in AddFiles. A comment holding the end record's
// signature "PK\5\6" is refused (errorlevel 16), the archive left as it is.
MaybeFailure SetArchiveComment(const std::string& archive);

}  // namespace pkzip
