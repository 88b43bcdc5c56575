#include "support/non_regular_entries.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cstdio>
#include <filesystem>

namespace testing_support {

bool LeadsNowhere(EntryKind kind) { return kind == EntryKind::kDanglingLink || kind == EntryKind::kLinkLoop; }

std::string OpenReason(EntryKind kind, bool says_where_it_leads) {
  if (kind == EntryKind::kDirectory) return "Is a directory";
  if (says_where_it_leads && kind == EntryKind::kDanglingLink) return "No such file or directory";
  if (says_where_it_leads && kind == EntryKind::kLinkLoop) return "Too many levels of symbolic links";
  return "Not a regular file";
}

std::string CreateReason(EntryKind kind) {
  return kind == EntryKind::kDirectory ? "Is a directory" : "Not a regular file";
}

bool MakeSpecial(EntryKind kind, const std::string& path) {
  switch (kind) {
    case EntryKind::kFifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case EntryKind::kZeroLink: return ::symlink("/dev/zero", path.c_str()) == 0;
    case EntryKind::kCharDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;  // as /dev/zero
    case EntryKind::kSocket: {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
      bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return bound;
    }
    case EntryKind::kDirectory: MakeDir(path); return true;
    case EntryKind::kDanglingLink: return ::symlink("nowhere", path.c_str()) == 0;
    case EntryKind::kLinkLoop: return ::symlink(std::filesystem::path(path).filename().c_str(), path.c_str()) == 0;
  }
  return false;
}

mode_t EntryType(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

SpecialEntryTest::SpecialEntryTest() {
  const char* path = std::getenv("PATH");
  if (path) saved_path_ = path;
}

SpecialEntryTest::~SpecialEntryTest() {
  if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
}

}  // namespace testing_support
