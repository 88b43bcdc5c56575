#pragma once

#include <string>

#include "pkzip/failure.h"

namespace pkzip {

// The file that updating `archive` must replace. When `archive` is a symbolic link, the
// chain of links is followed to the real archive (whose directory gets the new file), so
// the links stay as they are. A link in a directory that group or others may write is
// followed only when it belongs to the user or to root (os::MayFollowLink); otherwise
// the archive is refused (errorlevel 18). A name that is no link comes back unchanged.
Result<std::string> ResolveArchive(const std::string& archive);

}  // namespace pkzip
