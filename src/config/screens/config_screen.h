#pragma once

#include <string>

#include "config/config_file.h"
#include "os/file_system.h"

namespace talvo {

// Shows and edits `entries`: TALVO.CFG is searched again first (LocateConfig) and
// the file found loaded into `entries`; the fields are copied back into `entries`
// however the screen is left, and F10 saves them. Gives the ConfigPath the search
// found before the screen ran (empty: none).
std::string ConfigScreen(os::FileSystem& files, ConfigEntryTable& entries);

}  // namespace talvo
