#include "config/settings_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/environment.h"
#include "os/file_system.h"
#include "os/paths.h"
#include "os/runtime_error.h"
#include "os/shared_directory.h"

namespace talvo {
namespace {

std::string HomeDir() {
  std::string home = os::GetEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// mkdir for one step of the path; an existing directory is fine. The directory it
// is made in is synced: a failing sync leaves the directory made all the same.
bool MakeOne(os::FileSystem& files, const std::string& dir) {
  if (files.MakeDirectory(dir.c_str(), 0700) == 0) {
    (void)files.SyncDirectory(os::DirectoryPart(dir).c_str());
    return true;
  }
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

int SettingsDirProblem() {
  std::string dir = SettingsDir();
  struct stat entry {};
  if (::lstat(dir.c_str(), &entry) != 0) return 0;
  if (S_ISLNK(entry.st_mode) && entry.st_uid != ::geteuid() && entry.st_uid != 0) return os::kAnotherUsersLink;
  if (!os::TrustedEntry(dir)) return os::kNotTrusted;
  struct stat target {};
  if (::stat(dir.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return 0;  // fails as it is used
  return (target.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? os::kOthersMayWrite : 0;
}

void EnsureSettingsDir(os::FileSystem& files) {
  std::string dir = SettingsDir();
  if (!os::IsDirectory(dir)) {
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
