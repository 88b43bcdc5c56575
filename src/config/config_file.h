#pragma once

#include <string>

#include "os/file_system.h"

namespace talvo {

inline constexpr std::size_t kDirCapacity = 40;
inline constexpr std::size_t kAnswerCapacity = 20;

// The four settings, in file order. Every writer cuts to the entry's capacity.
struct ConfigEntryTable {
  std::string ProgramDir;      // 40: where TALVO.CFG is saved
  std::string ArchiverDir;     // 40: where PKZIP.EXE and COMMENT.DIZ are
  std::string VerifyDefault;   // 20
  std::string CommentDefault;  // 20
};

// Searches the current directory, then each PATH directory, then the settings
// directory (config/settings_dir.h) for a regular file TALVO.CFG, looked at through
// `files`; gives the full path of the first (the ConfigPath), or empty when there is
// none. What the rules for shared directories refuse (os/shared_directory.h: another
// user's TALVO.CFG in a directory others may write, or one behind another user's
// directory or link there) is passed over, and so is a settings directory that may
// not be used (SettingsDirProblem). LoadConfig reads the file found through a walk by
// the same rules.
std::string LocateConfig(os::FileSystem& files);
// Reads the file `config_path` names into `entries`; nothing when it is empty. An
// I/O failure ends the program.
void LoadConfig(os::FileSystem& files, const std::string& config_path, ConfigEntryTable& entries);
// Writes `entries` to ConfigSavePath(entries). An I/O failure ends the program.
void SaveConfig(os::FileSystem& files, const ConfigEntryTable& entries);

// ProgramDir + "/TALVO.CFG", used as it stands; the settings directory's TALVO.CFG
// when ProgramDir is empty (that directory is then created as needed).
std::string ConfigSavePath(const ConfigEntryTable& entries);
// The four entries, each followed by CR LF.
std::string ConfigFileText(const ConfigEntryTable& entries);

}  // namespace talvo
