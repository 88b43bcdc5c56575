#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace os {

// The file calls the readers and writers make, handed to them so that tests can
// make the calls fail. This class itself makes the real calls; each behaves like the
// POSIX call of the same purpose: -1 and errno on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  // Creates a new file from a mkstemp template, which receives the name chosen.
  virtual int CreateUnique(std::string& name_template);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Remove(const char* path);
};

// How OpenForReading went.
enum class ReadOpen {
  Opened,       // a regular file, open for reading
  NotRegular,   // a FIFO, device, socket or directory, or a link that leads to none
  ForeignLink,  // a link that MayFollowLink refuses: not followed at all
  Failed,       // the open failed for another reason: `error`
};

struct ReadOpenResult {
  ReadOpen outcome = ReadOpen::Failed;
  int fd = -1;    // with Opened
  int error = 0;  // with Failed
};

// Opens `path` for reading only, and keeps it only when it is a regular file (after
// following a symbolic link) before a byte is read: the open never waits on a FIFO
// or a device, and nothing else is opened in its place.
ReadOpenResult OpenForReading(FileSystem& files, const std::string& path);

// For a descriptor opened with O_NONBLOCK: when it is a regular file, clears
// O_NONBLOCK and returns true; otherwise closes it and returns false.
bool KeepIfRegular(FileSystem& files, int fd);

// The file-exists test: any directory entry of that exact name, whatever it is.
bool EntryExists(const std::string& path);
// A regular file, following symbolic links.
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace os
