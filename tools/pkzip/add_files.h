#pragma once

#include <string>
#include <vector>

#include "pkzip/failure.h"

namespace pkzip {

// "-a": adds each file under its upper-cased bare name at the archive root, replacing an
// entry of that name in any letter case. The archive changes only when every step works:
// a new file is written beside it (old entries and any data in front of them copied as
// they are, the central directory written anew), synced and renamed over it. The archive
// stays locked against other runs from its reading to its replacement; a new archive
// that another run made meanwhile is read and updated instead.
// ZIP64 records and extra fields are written where a count, size or offset needs them.
MaybeFailure AddFiles(const std::string& archive, const std::vector<std::string>& paths);

}  // namespace pkzip
