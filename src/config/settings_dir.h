#pragma once

#include <string>

#include "os/file_system.h"

namespace talvo {

// TALVO's own settings directory, the one place of its own every user may write:
// $XDG_CONFIG_HOME/talvo when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/talvo (HOME from the password database when it is not set).
std::string SettingsDir();

// Why the settings directory may not be used, as a FileFailure error: the
// os::OwnDirectoryProblem of SettingsDir(), 0 when it may be used.
int SettingsDirProblem();

// Creates the settings directory, mode 700, and the directories above it as needed
// (also mode 700, as the base directory for settings should be), syncing the
// directory each one is made in, so that what is saved there stays after a power
// loss. Each is made in the directory that a walk by the rules for shared directories
// found (os/shared_directory.h), through that walk's descriptor. An existing
// directory is left as it is. A failure, a step that the rules refuse, or a settings
// directory that may not be used (SettingsDirProblem), ends the program with its
// run-time error. Directories are made through `files`.
void EnsureSettingsDir(os::FileSystem& files);

}  // namespace talvo
