#pragma once

#include <string>

#include "pkzip/failure.h"

namespace pkzip {

// Both ways of changing an archive write a new file beside it and rename it over the
// old one, which would replace even a read-only archive. So the archive itself (when it
// exists) and its directory must both be writable. `target` is the file to replace (the
// archive a link leads to), `archive` the name given.
MaybeFailure CheckArchiveWritable(const std::string& target, const std::string& archive, bool exists);

}  // namespace pkzip
