#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace os {

// The file calls the readers and writers make, so that tests can make them fail.
// Each behaves like the POSIX call of the same purpose: -1 and errno on failure.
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

// The file system in use; SetFileSystem(nullptr) goes back to the real one.
FileSystem& Files();
void SetFileSystem(FileSystem* files);

// The file-exists test: any directory entry of that exact name, whatever it is.
bool EntryExists(const std::string& path);
// A regular file, following symbolic links.
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace os
