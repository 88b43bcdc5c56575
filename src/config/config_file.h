#pragma once

#include <string>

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

extern ConfigEntryTable ConfigEntries;
// Full path of the TALVO.CFG the search found, empty when none.
extern std::string ConfigPath;

// Searches the current directory, then each PATH directory, then the settings
// directory (config/settings_dir.h) for a regular file TALVO.CFG; ConfigPath becomes the full path of the first, or empty.
void LocateConfig();
// Reads ConfigPath into ConfigEntries; nothing when ConfigPath is empty.
void LoadConfig();
// Writes ConfigEntries to ConfigSavePath(). An I/O failure ends the program.
void SaveConfig();

// ProgramDir + "/TALVO.CFG", used as it stands; the settings directory's TALVO.CFG
// when ProgramDir is empty (that directory is then created as needed).
std::string ConfigSavePath();
// The four entries, each followed by CR LF.
std::string ConfigFileText();

}  // namespace talvo
