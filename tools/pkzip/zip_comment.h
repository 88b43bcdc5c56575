#pragma once

#include <string>

#include "failure.h"

namespace pkzip {

// "-z": replaces the archive comment with standard input. libzip accepts only UTF-8
// comments, so the comment is written into the end-of-central-directory record here,
// through a new file beside the archive that is renamed over it at the end. The archive
// stays locked against other runs meanwhile, as in AddFiles.
MaybeFailure SetArchiveComment(const std::string& archive);

}  // namespace pkzip
