#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "os/shared_directory.h"

namespace os {

// A directory that a walk by the rules of os/shared_directory.h found (FoundEntry::dir),
// and the path the walk named it by, for logs. The descriptor stays its owner's.
struct CheckedDir {
  int fd = -1;
  std::string path;
};

// The directory that holds what `found` names.
inline CheckedDir DirOf(const FoundEntry& found) { return {found.dir.get(), found.dir_path}; }

// The file calls the readers and writers make, and the looks at entries the readers
// make, handed to them so that tests can make the calls fail, stop the program after
// any one of them, or make the files up. This class itself makes the real calls; each
// behaves like the POSIX call of the same purpose: -1 and errno on failure. Every file
// that is read or written is first found by the rules for directories others may write
// (Find), and then reached only through the descriptors of that walk: the entry it
// found (OpenFound) or the directory that holds it (the calls that take a CheckedDir).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // lstat and stat: looks at an entry by its name that use nothing of it.
  virtual int LinkStatus(const char* path, struct stat& info);
  virtual int Status(const char* path, struct stat& info);
  // fstat of an open file.
  virtual int OpenStatus(int fd, struct stat& info);
  // faccessat with W_OK by the effective user: whether the entry may be written, an
  // answer to show the user early and nothing more (the write itself still decides).
  virtual int MayWrite(const char* path);
  // Clears O_NONBLOCK of an open file (fcntl).
  virtual int SetBlocking(int fd);
  // os::FindByRule and os::OpenFound.
  virtual FoundEntry Find(const std::string& path, bool follow_last_link);
  virtual int OpenFound(const FoundEntry& found, int flags);
  // Creates the new file `name` in `dir` for writing, where no entry of that name
  // stands (O_CREAT | O_EXCL; a link of that name counts as one).
  virtual int CreateNew(const CheckedDir& dir, const char* name, mode_t mode);
  // Opens a new file without a name in `dir` for writing (O_TMPFILE); fails
  // (EOPNOTSUPP, EISDIR, ...) where the file system or kernel has no such files.
  virtual int OpenTmpFile(const CheckedDir& dir, mode_t mode);
  // Gives the file an OpenTmpFile descriptor refers to the name `name` in `dir`, which
  // must not exist yet (EEXIST otherwise, whatever it is, a dangling link included).
  virtual int LinkTmpFile(int fd, const CheckedDir& dir, const char* name);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset);
  virtual int Truncate(int fd, off_t length);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  // Renames `from` to `to`, both in `dir`.
  virtual int Rename(const CheckedDir& dir, const char* from, const char* to);
  virtual int Remove(const CheckedDir& dir, const char* name);
  virtual int MakeDirectory(const CheckedDir& dir, const char* name, mode_t mode);
  // Makes the entries of `dir` that were made, renamed or removed durable.
  virtual int SyncDirectory(const CheckedDir& dir);

  // The file-exists test: any directory entry of that exact name, whatever it is.
  bool EntryExists(const std::string& path);
  // A regular file, following symbolic links.
  bool IsRegularFile(const std::string& path);
  bool IsDirectory(const std::string& path);
};

// How OpenForReading went.
enum class ReadOpen {
  Opened,        // a regular file, open for reading
  NotRegular,    // a FIFO, device or socket, or a link to one
  LeadsNowhere,  // a dangling link or a loop of links: `error` says which
  NotTrusted,    // refused by the rules for shared directories: not opened, not followed
  Failed,        // the open failed for another reason, a directory among them: `error`
};

struct ReadOpenResult {
  ReadOpen outcome = ReadOpen::Failed;
  int fd = -1;    // with Opened
  int error = 0;  // otherwise: the errno, kNotRegularFile or a refusal (kNotTrusted, kPathNotTrusted)
};

// Opens `path` for reading only, and only when it is a regular file (after following
// a symbolic link): what the walk by the rules for shared directories found is looked
// at before it is opened, so the open never waits on a FIFO or a device, and the file
// opened is the one that was checked. A directory fails with EISDIR, as opening a
// directory as a file always failed. Another user's file or link in a directory that
// others may write is not opened at all (kNotTrusted), and neither is anything behind
// another user's directory or link in such a directory (kPathNotTrusted). Every call
// goes through `files`.
ReadOpenResult OpenForReading(FileSystem& files, const std::string& path);

// Why a directory that has to be the user's own (the settings directory) may not be
// used, as a FileFailure error: 0 when it may be (or is not there yet);
// kPathNotTrusted when another user's directory or link on its path stands in a
// directory others may write; kAnotherUsersLink for a symbolic link of another user
// (root's excepted); kNotTrusted when it is another user's entry in a directory others
// may write; kOthersMayWrite when group or others may write the directory itself, who
// could then put any file into it.
int OwnDirectoryProblem(const std::string& dir);

// For a descriptor opened with O_NONBLOCK: when it is a regular file, clears
// O_NONBLOCK and returns true; otherwise closes it and returns false.
bool KeepIfRegular(FileSystem& files, int fd);

}  // namespace os
