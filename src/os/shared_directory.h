#pragma once

#include <sys/stat.h>

#include <string>

namespace os {

// Rules for names that stand in directories other users may write, such as a shared
// upload area with mode 1777 or 0777. They depend on POSIX calls only, so that the
// shipped archiver can use them too.

// How the rules look at entries: like lstat and stat (0, or -1 and errno). These are
// the real calls; os::FileSystem is one too, so that a made-up file system (the
// readers' fuzz target's) answers for its own entries.
class EntryStatus {
 public:
  virtual ~EntryStatus() = default;
  virtual int LinkStatus(const char* path, struct stat& info);
  virtual int Status(const char* path, struct stat& info);
};

// Whether the entry at `path` (a file, a link or anything else) may be taken as the
// user's own: yes when it belongs to the user running the program or to root, or
// when neither group nor others may write its directory; no otherwise. Whoever may
// write a directory may put any entry there, sticky bit or not (the sticky bit only
// keeps them from removing or replacing the entries of others), so the rule is the
// kernel's protected-symlinks idea widened to every such directory and to every
// kind of entry. A name that is not there may be used: what is made there is the
// user's. The entry and its directory are looked at through `entries`.
bool TrustedEntry(EntryStatus& entries, const std::string& path);
// TrustedEntry on the real file system.
bool TrustedEntry(const std::string& path);

// Whether the entry at `path`, when it is a symbolic link, may be followed: the rule
// of TrustedEntry for links; anything that is not a link (or is not there) may be.
bool MayFollowLink(const std::string& path);

}  // namespace os
