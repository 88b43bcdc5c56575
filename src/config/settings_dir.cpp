#include "config/settings_dir.h"

#include <cerrno>

#include "os/environment.h"
#include "os/file_system.h"
#include "os/paths.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

// mkdir for one step of the path; an existing directory is fine. The directory it
// is made in is synced: a failing sync leaves the directory made all the same.
bool MakeOne(os::FileSystem& files, const std::string& dir) {
  if (files.MakeDirectory(dir.c_str(), 0700) == 0) {
    (void)files.SyncDirectory(os::DirectoryPart(dir).c_str());
    return true;
  }
  return errno == EEXIST && files.IsDirectory(dir);
}

}  // namespace

std::string SettingsDir() {
  auto without_end_slashes = [](std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
  };
  std::string base = os::GetEnv("XDG_CONFIG_HOME");
  if (base.empty() || base.front() != '/') base = without_end_slashes(os::HomeDirectory()) + "/.config";
  return without_end_slashes(base) + "/talvo";
}

int SettingsDirProblem() { return os::OwnDirectoryProblem(SettingsDir()); }

void EnsureSettingsDir(os::FileSystem& files) {
  std::string dir = SettingsDir();
  if (!files.IsDirectory(dir)) {
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
      std::string step = dir.substr(0, slash);
      if (!MakeOne(files, step)) {
        int error = errno == EEXIST ? ENOTDIR : errno;
        os::RuntimeError({os::FileOp::Create, error}, step);
      }
      if (slash == std::string::npos) break;
    }
  }
  if (int problem = SettingsDirProblem()) os::RuntimeError({os::FileOp::Create, problem}, dir);
}

}  // namespace talvo
