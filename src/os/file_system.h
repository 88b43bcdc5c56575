#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "os/shared_directory.h"

namespace os {

// The file calls the readers and writers make, and the looks at entries (LinkStatus
// and Status, of EntryStatus) that the readers and the rules for shared directories
// make, handed to them so that tests can make the calls fail, stop the program
// after any one of them, or make the files up. This class itself makes the real
// calls; each behaves like the POSIX call of the same purpose: -1 and errno on
// failure.
class FileSystem : public EntryStatus {
 public:
  // fstat of an open file.
  virtual int OpenStatus(int fd, struct stat& info);
  // Clears O_NONBLOCK of an open file (fcntl).
  virtual int SetBlocking(int fd);
  virtual int Open(const char* path, int flags, mode_t mode);
  // Creates a new file from a mkstemp template, which receives the name chosen.
  virtual int CreateUnique(std::string& name_template);
  // Opens a new file without a name in directory `dir` for writing (O_TMPFILE);
  // fails (EOPNOTSUPP, EISDIR, ...) where the file system or kernel has no such files.
  virtual int OpenTmpFile(const char* dir, mode_t mode);
  // Gives the file an OpenTmpFile descriptor refers to the name `path`, which must
  // not exist yet (EEXIST otherwise, whatever it is, a dangling link included).
  virtual int LinkTmpFile(int fd, const char* path);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset);
  virtual int Truncate(int fd, off_t length);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Remove(const char* path);
  virtual int MakeDirectory(const char* path, mode_t mode);
  // Makes the entries of directory `dir` that were made, renamed or removed durable.
  virtual int SyncDirectory(const char* dir);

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
  NotTrusted,    // refused by TrustedEntry: not opened, not followed
  Failed,        // the open failed for another reason, a directory among them: `error`
};

struct ReadOpenResult {
  ReadOpen outcome = ReadOpen::Failed;
  int fd = -1;    // with Opened
  int error = 0;  // otherwise: the errno, or kNotRegularFile, kNotTrusted (os/runtime_error.h)
};

// Opens `path` for reading only, and keeps it only when it is a regular file (after
// following a symbolic link) before a byte is read: the open never waits on a FIFO
// or a device, and nothing else is opened in its place. A directory fails with
// EISDIR, as opening a directory as a file always failed. Another user's file or
// link in a directory that others may write is not opened at all (TrustedEntry).
// Every call goes through `files`.
ReadOpenResult OpenForReading(FileSystem& files, const std::string& path);

// Why a directory that has to be the user's own (the settings directory) may not be
// used, as a FileFailure error: 0 when it may be (or is not there yet);
// kAnotherUsersLink for a symbolic link of another user (root's excepted);
// kNotTrusted when it is another user's entry in a directory others may write;
// kOthersMayWrite when group or others may write the directory itself, who could
// then put any file into it.
int OwnDirectoryProblem(const std::string& dir);

// For a descriptor opened with O_NONBLOCK: when it is a regular file, clears
// O_NONBLOCK and returns true; otherwise closes it and returns false.
bool KeepIfRegular(FileSystem& files, int fd);

}  // namespace os
