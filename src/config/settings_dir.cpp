#include "config/settings_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/environment.h"
#include "os/file_system.h"
#include "os/runtime_error.h"

namespace talvo {
namespace {

std::string HomeDir() {
  std::string home = os::GetEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// mkdir for one step of the path; an existing directory is fine.
bool MakeOne(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  return errno == EEXIST && os::IsDirectory(dir);
}

}  // namespace

std::string SettingsDir() {
  auto without_end_slashes = [](std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
  };
  std::string base = os::GetEnv("XDG_CONFIG_HOME");
  if (base.empty() || base.front() != '/') base = without_end_slashes(HomeDir()) + "/.config";
  return without_end_slashes(base) + "/talvo";
}

void EnsureSettingsDir() {
  std::string dir = SettingsDir();
  if (os::IsDirectory(dir)) return;
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string step = dir.substr(0, slash);
    if (!MakeOne(step)) {
      int error = errno == EEXIST ? ENOTDIR : errno;
      os::RuntimeError({os::FileOp::Create, error}, step);
    }
    if (slash == std::string::npos) break;
  }
}

}  // namespace talvo
