#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pkzip/archive_source.h"
#include "pkzip/failure.h"

namespace pkzip {

// The new archive, written beside the one it replaces (in the same directory, so that
// rename can put it in place) and removed again unless Install succeeds. Its file
// (temp_archive.h) has no name until it is complete where the file system allows.
class NewArchive {
 public:
  NewArchive() = default;
  ~NewArchive();
  NewArchive(const NewArchive&) = delete;
  NewArchive& operator=(const NewArchive&) = delete;

  // Creates the temporary file in the directory of `target`, after removing those that
  // killed runs left there; `shown` names the archive in messages.
  MaybeFailure Create(const std::string& target, const std::string& shown);
  int fd() const { return fd_; }
  std::uint64_t position() const { return position_; }

  MaybeFailure Write(std::string_view bytes);
  // Copies `length` bytes at `offset` of `from` in the kernel where it can.
  MaybeFailure Copy(int from, std::uint64_t offset, std::uint64_t length);
  // Goes back to `position` and drops what was written after it.
  MaybeFailure TruncateTo(std::uint64_t position);
  // Writes `bytes` at `position` without moving the end.
  MaybeFailure WriteAt(std::uint64_t position, std::string_view bytes);

  // Gives the new file the permissions (and, as root, the owner) of `old`, or those of a
  // new file when there is none, syncs it, renames it over the target and syncs the
  // directory, so the update survives a crash once this returns. Without `old`, the
  // file takes the target's name only while nothing stands there; otherwise it fails
  // and made_meanwhile() tells that another run made the archive in the meantime. A
  // directory that cannot be synced is a warning: the archive is replaced by then.
  MaybeFailure Install(const std::optional<struct stat>& old);
  bool made_meanwhile() const { return made_meanwhile_; }

 private:
  MaybeFailure Failed(int error_number) const;
  MaybeFailure Place(bool replacing);

  std::string target_;
  std::string shown_;
  std::string path_;
  int fd_ = -1;
  std::uint64_t position_ = 0;
  bool kernel_copy_ = true;
  bool made_meanwhile_ = false;
};

}  // namespace pkzip
