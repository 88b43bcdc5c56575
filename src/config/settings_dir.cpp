#include "config/settings_dir.h"

#include <sys/stat.h>

#include <cerrno>

#include "os/environment.h"
#include "os/file_system.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

// mkdir for one step of the path, made in the directory that the walk by the rules for
// shared directories found for it; an existing directory is fine. The directory it is
// made in is synced: a failing sync leaves the directory made all the same. 0, or why
// the step cannot be made: an errno (ENOTDIR for anything else of that name, a link
// that leads nowhere among them) or a refusal of the rules.
int MakeOne(os::FileSystem& files, const std::string& dir) {
  os::FoundEntry found = files.Find(dir, /*follow_last_link=*/true);
  if (found.error == 0) return S_ISDIR(found.info.st_mode) ? 0 : ENOTDIR;
  if (found.through_link && !os::IsRefusal(found.error)) return ENOTDIR;
  if (found.error != ENOENT || !found.dir) return found.error;
  if (files.MakeDirectory(os::DirOf(found), found.name.c_str(), 0700) == 0) {
    (void)files.SyncDirectory(os::DirOf(found));
    return 0;
  }
  if (errno != EEXIST) return errno;
  return files.IsDirectory(dir) ? 0 : ENOTDIR;  // made meanwhile, or something else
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
      if (int error = MakeOne(files, step)) os::RuntimeError({os::FileOp::Create, error}, step);
      if (slash == std::string::npos) break;
    }
  }
  if (int problem = SettingsDirProblem()) os::RuntimeError({os::FileOp::Create, problem}, dir);
}

}  // namespace talvo
