#include "config/config_file.h"

#include <array>
#include <vector>

#include "common/short_text.h"
#include "config/settings_dir.h"
#include "os/environment.h"
#include "os/file_system.h"
#include "os/paths.h"
#include "os/runtime_error.h"
#include "os/shared_directory.h"
#include "os/text_file.h"

namespace talvo {

ConfigEntryTable ConfigEntries;
std::string ConfigPath;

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
  candidates.push_back(SettingsDir() + "/" + kConfigName);
  return candidates;
}

}  // namespace

// An empty ProgramDir stands for the settings directory.
std::string ConfigSavePath() {
  const std::string& dir = ConfigEntries.ProgramDir.empty() ? SettingsDir() : ConfigEntries.ProgramDir;
  return dir + "/" + kConfigName;
}

std::string ConfigFileText() {
  std::string text;
  for (const EntrySlot& slot : kEntrySlots) (text += ConfigEntries.*slot.entry) += "\r\n";
  return text;
}

void LocateConfig() {
  ConfigPath.clear();
  for (const std::string& candidate : ConfigCandidates()) {
    // Another user's TALVO.CFG in a directory others may write is passed over.
    if (os::IsRegularFile(candidate) && os::TrustedEntry(candidate)) {
      ConfigPath = os::FullPath(candidate);
      return;
    }
  }
}

void LoadConfig() {
  if (ConfigPath.empty()) return;
  os::TextReader reader;
  bool ok = reader.Open(ConfigPath);
  std::string line;
  for (std::size_t i = 0; ok && i < kEntrySlots.size(); ++i) {
    ok = reader.ReadLine(line, kEntrySlots[i].capacity);
    if (ok) AssignCut(ConfigEntries.*kEntrySlots[i].entry, line, kEntrySlots[i].capacity);
  }
  if (!ok || !reader.Close()) os::RuntimeError(reader.failure(), ConfigPath);
}

void SaveConfig() {
  if (ConfigEntries.ProgramDir.empty()) EnsureSettingsDir();
  std::string path = ConfigSavePath();
  if (auto failure = os::ReplaceFile(path, ConfigFileText())) os::RuntimeError(*failure, path);
}

}  // namespace talvo
