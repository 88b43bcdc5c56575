#pragma once

#include <string>

namespace os {

// Rules for names that stand in directories other users may write, such as a shared
// upload area with mode 1777. They depend on POSIX calls only, so that the shipped
// archiver can use them too.

// Whether the entry at `path`, when it is a symbolic link, may be followed. In a
// sticky directory that everyone may write, a link is followed only when it belongs
// to the user running the program or to the owner of the directory (the rule that
// Linux applies itself when fs.protected_symlinks is on). Elsewhere, and for anything
// that is not a link (or does not exist), the answer is yes.
bool MayFollowLink(const std::string& path);

// Whether the entry at `path` (a file or a link to one) may be trusted as the user's
// own: no when its directory may be written by group or others and the entry belongs
// to someone other than the user running the program or root.
bool TrustedEntry(const std::string& path);

}  // namespace os
