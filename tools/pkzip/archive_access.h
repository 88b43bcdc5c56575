#pragma once

#include <string>
#include <variant>

#include <zip.h>

#include "failure.h"

namespace pkzip {

// Both ways of changing an archive write a new file beside it and rename it over the
// old one, which would replace even a read-only archive. So the archive itself (when it
// exists) and its directory must both be writable. `target` is the file to replace (the
// archive a link leads to), `archive` the name given.
MaybeFailure CheckArchiveWritable(const std::string& target, const std::string& archive, bool exists);

// zip_open with a libzip error that keeps the system error number.
std::variant<zip_t*, Failure> OpenArchive(const std::string& target, const std::string& archive, int flags);

// Maps a libzip error to PKZIP's errorlevel and a message naming the archive.
Failure ZipFailure(int zip_error, int system_error, const std::string& archive);

}  // namespace pkzip
