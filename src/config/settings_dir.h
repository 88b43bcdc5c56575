#pragma once

#include <string>

namespace talvo {

// TALVO's own settings directory, the one place of its own every user may write:
// $XDG_CONFIG_HOME/talvo when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/talvo (HOME from the password database when it is not set).
std::string SettingsDir();

// Creates the settings directory, mode 700, and the directories above it as needed
// (also mode 700, as the base directory for settings should be). An existing
// directory is left as it is. A failure ends the program with its run-time error.
void EnsureSettingsDir();

}  // namespace talvo
