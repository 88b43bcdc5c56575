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

void LocateConfig();
void LoadConfig();
void SaveConfig();

}  // namespace talvo
