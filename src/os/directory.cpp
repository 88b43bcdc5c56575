#include "os/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "os/paths.h"

namespace os {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool IsHiddenName(const std::string& name) { return name.starts_with('.') && name != ".."; }

DirectoryEntry Describe(int dir_fd, const char* name) {
  DirectoryEntry entry;
  entry.name = name;
  entry.hidden = IsHiddenName(entry.name);
  struct stat info;
  // A dangling symbolic link is described by the link itself.
  if (::fstatat(dir_fd, name, &info, 0) != 0 &&
      ::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return entry;
  entry.directory = S_ISDIR(info.st_mode);
  entry.regular = S_ISREG(info.st_mode);
  entry.mtime = info.st_mtim.tv_sec;
  entry.size = static_cast<std::uint64_t>(info.st_size);
  entry.read_only = !entry.directory && ::faccessat(dir_fd, name, W_OK, 0) != 0;
  return entry;
}

}  // namespace

bool SystemDirectories::List(const std::string& path, std::vector<DirectoryEntry>& entries) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return false;
  int fd = ::dirfd(dir.get());
  while (const dirent* found = ::readdir(dir.get())) entries.push_back(Describe(fd, found->d_name));
  return true;
}

bool SystemDirectories::Change(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string SystemDirectories::Current() { return CurrentDirectory(); }

SystemDirectories& Directories() {
  static SystemDirectories system;
  return system;
}

KeepCurrentDirectory::KeepCurrentDirectory()
    : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), path_(CurrentDirectory()) {}

KeepCurrentDirectory::~KeepCurrentDirectory() {
  bool back = fd_ >= 0 && ::fchdir(fd_) == 0;
  if (fd_ >= 0) ::close(fd_);
  // Nothing more can be done when neither way back works.
  if (!back && !path_.empty() && ::chdir(path_.c_str()) != 0) return;
}

LocalTime ToLocalTime(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (!::localtime_r(&time, &parts)) return {};
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

}  // namespace os
