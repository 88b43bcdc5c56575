#include "config/config_file.h"

#include <sys/stat.h>

#include <array>
#include <vector>

#include "common/short_text.h"
#include "config/settings_dir.h"
#include "os/environment.h"
#include "os/file_system.h"
#include "os/paths.h"
#include "os/runtime_error.h"
#include "os/text_file.h"

namespace talvo {

namespace {

constexpr const char* kConfigName = "TALVO.CFG";

struct EntrySlot {
  std::string ConfigEntryTable::*entry;
  std::size_t capacity;
};

constexpr std::array<EntrySlot, 4> kEntrySlots{{
    {&ConfigEntryTable::ProgramDir, kDirCapacity},
    {&ConfigEntryTable::ArchiverDir, kDirCapacity},
    {&ConfigEntryTable::VerifyDefault, kAnswerCapacity},
    {&ConfigEntryTable::CommentDefault, kAnswerCapacity},
}};

std::vector<std::string> ConfigCandidates() {
  std::vector<std::string> candidates{kConfigName};
  for (const std::string& dir : os::SplitSearchPath(os::GetEnv("PATH")))
    candidates.push_back(os::InDirectory(dir, kConfigName));
  // A settings directory that may not be used is passed over like another user's file.
  if (SettingsDirProblem() == 0) candidates.push_back(SettingsDir() + "/" + kConfigName);
  return candidates;
}

}  // namespace

// An empty ProgramDir stands for the settings directory.
std::string ConfigSavePath(const ConfigEntryTable& entries) {
  const std::string& dir = entries.ProgramDir.empty() ? SettingsDir() : entries.ProgramDir;
  return dir + "/" + kConfigName;
}

std::string ConfigFileText(const ConfigEntryTable& entries) {
  std::string text;
  for (const EntrySlot& slot : kEntrySlots) (text += entries.*slot.entry) += "\r\n";
  return text;
}

std::string LocateConfig(os::FileSystem& files) {
  for (const std::string& candidate : ConfigCandidates()) {
    // Another user's TALVO.CFG in a directory others may write is passed over, and so
    // is any behind another user's directory or link in such a directory.
    os::FoundEntry found = files.Find(candidate, /*follow_last_link=*/true);
    if (found.error == 0 && S_ISREG(found.info.st_mode)) return os::FullPath(candidate);
  }
  return {};
}

void LoadConfig(os::FileSystem& files, const std::string& config_path, ConfigEntryTable& entries) {
  if (config_path.empty()) return;
  os::TextReader reader(files);
  bool ok = reader.Open(config_path);
  std::string line;
  for (std::size_t i = 0; ok && i < kEntrySlots.size(); ++i) {
    ok = reader.ReadLine(line, kEntrySlots[i].capacity);
    if (ok) AssignCut(entries.*kEntrySlots[i].entry, line, kEntrySlots[i].capacity);
  }
  if (!ok || !reader.Close()) os::RuntimeError(reader.failure(), config_path);
}

void SaveConfig(os::FileSystem& files, const ConfigEntryTable& entries) {
  if (entries.ProgramDir.empty()) EnsureSettingsDir(files);
  std::string path = ConfigSavePath(entries);
  if (auto failure = os::ReplaceFile(files, path, ConfigFileText(entries))) os::RuntimeError(*failure, path);
}

}  // namespace talvo
