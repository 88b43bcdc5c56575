#pragma once

#include <string>

#include "config/config_file.h"
#include "os/file_system.h"

namespace talvo {

// The first step of a job: searches for TALVO.CFG (LocateConfig); when there is
// none, runs ConfigScreen on `entries`. Gives the ConfigPath the search found
// (ConfigScreen's own search when the screen ran): empty when there is none, even
// when the screen saved one.
std::string EnsureConfig(os::FileSystem& files, ConfigEntryTable& entries);

}  // namespace talvo
