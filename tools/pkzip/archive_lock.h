#pragma once

#include <string>

#include "pkzip/failure.h"

namespace pkzip {

// How long a run waits for another run's update of the same archive: 30 seconds, or
// the whole number of seconds (0 to 3600) that PKZIP_LOCK_WAIT gives.
constexpr int kLockWaitSeconds = 30;
constexpr int kLockWaitLimitSeconds = 3600;
int LockWaitSeconds();

// Opens the archive at `target` for reading and locks it (flock, exclusive) against
// the other runs of this program until the descriptor is closed. While another run
// holds it, a line says so and the wait goes on up to LockWaitSeconds(); then the run
// fails (errorlevel 18). Each update replaces the archive's file, so a file locked
// after a wait is checked to be the one at `target` still, and the new one is opened
// and locked otherwise. The descriptor, or -1 when nothing is at `target` (any more).
// Anything but a regular file comes back unlocked, for the caller to refuse; so does
// an archive on a file system without locks.
Result<int> OpenLockedArchive(const std::string& target, const std::string& shown);

}  // namespace pkzip
