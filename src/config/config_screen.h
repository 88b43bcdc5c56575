#pragma once

#include <string>

#include "config/config_file.h"
#include "os/file_system.h"

namespace talvo {

// Shows and edits `entries`: `config_path` is searched again first and its file
// loaded; the fields are copied back into `entries` however the screen is left, and
// F10 saves them.
void ConfigScreen(os::FileSystem& files, std::string& config_path, ConfigEntryTable& entries);
// Searches for TALVO.CFG into `config_path`; when there is none, runs ConfigScreen.
void EnsureConfig(os::FileSystem& files, std::string& config_path, ConfigEntryTable& entries);

}  // namespace talvo
