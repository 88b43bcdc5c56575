#pragma once

#include <string>

#include "common/result.h"

namespace pkzip {

// The file a new archive is written to before it takes the archive's place. Where the
// file system can make unnamed files (O_TMPFILE) it gets a name only once it is
// complete; elsewhere it is ".PKZIP.talvo-XXXXXX.tmp" in the archive's directory from the
// start.
// It is locked (flock) before it has a name and stays locked while this run lives, so
// a later run can tell a file being written from one that a killed run left behind.
struct TemporaryFile {
  int fd = -1;
  std::string path;  // empty while it has no name
};

// Creates the file in `directory`: unnamed where it can, named elsewhere. An errno on failure.
talvo::Result<TemporaryFile, int> CreateTemporary(const std::string& directory);

// Gives an unnamed file a ".PKZIP.talvo-XXXXXX.tmp" name in `directory`, so that it can be renamed
// over the archive. 0 or an errno.
int NameTemporary(TemporaryFile& file, const std::string& directory);

// Puts the file at `target` only where nothing stands there yet, so that a new archive
// never replaces one that another run made meanwhile (EEXIST). On success the file has
// no temporary name any more. 0 or an errno.
int PlaceAsNew(TemporaryFile& file, const std::string& target);

// Removes what killed runs left behind in `directory`: every ".PKZIP.talvo-XXXXXX.tmp"
// that is a regular file of the user's own and that no run holds locked. Links, other
// users' files, files being written and every other name (".PKZIP-XXXXXX" of earlier
// versions among them, which could as well be a user's) stay.
void RemoveAbandonedTemporaries(const std::string& directory);

}  // namespace pkzip
