#pragma once

#include <string>
#include <vector>

#include "failure.h"

namespace pkzip {

// "-a": adds each file under its upper-cased bare name at the archive root, replacing an
// entry of that name in any letter case. The archive changes only when every step works.
MaybeFailure AddFiles(const std::string& archive, const std::vector<std::string>& paths);

}  // namespace pkzip
