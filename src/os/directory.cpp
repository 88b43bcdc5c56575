#include "os/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <memory>

#include "os/paths.h"

namespace os {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The kind of entry from the directory itself where it tells; symbolic links and
// entries of unknown kind are looked up.
unsigned char Kind(int dir_fd, const dirent& found) {
  if (found.d_type != DT_LNK && found.d_type != DT_UNKNOWN) return found.d_type;
  struct stat info;
  if (::fstatat(dir_fd, found.d_name, &info, 0) != 0) return DT_UNKNOWN;
  return S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

bool Listing::Add(std::string_view name, bool directory, bool regular) {
  constexpr std::size_t kMaxBlock = std::numeric_limits<std::uint32_t>::max();
  if (name.size() > std::numeric_limits<std::uint16_t>::max() || names_.size() + name.size() > kMaxBlock) return false;
  DirectoryEntry entry;
  entry.name_at = static_cast<std::uint32_t>(names_.size());
  entry.name_size = static_cast<std::uint16_t>(name.size());
  entry.directory = directory;
  entry.regular = regular;
  entry.hidden = name.starts_with('.') && name != "..";
  names_.append(name);
  entries_.push_back(entry);
  return true;
}

bool SystemDirectories::List(const std::string& path, Listing& listing) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return false;
  int fd = ::dirfd(dir.get());
  while (const dirent* found = ::readdir(dir.get())) {
    unsigned char kind = Kind(fd, *found);
    if (!listing.Add(found->d_name, kind == DT_DIR, kind == DT_REG)) break;
  }
  return true;
}

bool SystemDirectories::Describe(const std::string& path, EntryInfo& info) {
  struct stat status;
  // A dangling symbolic link is described by the link itself.
  if (::stat(path.c_str(), &status) != 0 && ::lstat(path.c_str(), &status) != 0) return false;
  info.mtime = status.st_mtim.tv_sec;
  info.size = static_cast<std::uint64_t>(status.st_size);
  info.read_only = !S_ISDIR(status.st_mode) && ::access(path.c_str(), W_OK) != 0;
  return true;
}

bool SystemDirectories::Change(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string SystemDirectories::Current() { return CurrentDirectory(); }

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
