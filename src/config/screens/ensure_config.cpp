#include "config/screens/ensure_config.h"

#include "config/screens/config_screen.h"

namespace talvo {

std::string EnsureConfig(os::FileSystem& files, ConfigEntryTable& entries) {
  std::string config_path = LocateConfig(files);
  // ConfigScreen searches again itself; the second search is defined behaviour.
  if (config_path.empty()) config_path = ConfigScreen(files, entries);
  return config_path;
}

}  // namespace talvo
