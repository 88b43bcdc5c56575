#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pkzip {

// The bytes of an existing archive, read at offsets: an open file for the program, a
// buffer for the fuzz target that drives the reader.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads exactly `length` bytes at `offset`; false (errno set, EIO past the end) otherwise.
  virtual bool Read(std::uint64_t offset, std::size_t length, char* bytes) const = 0;
};

// `offset` as a file offset: false, with errno EOVERFLOW, where off_t cannot hold it
// (as the kernel answers for a file too large for the type).
bool ToFileOffset(std::uint64_t offset, off_t& file_offset);

// Reads exactly `length` bytes of the open file `fd` at `offset`; false (errno set,
// EIO past the end) otherwise.
bool ReadAt(int fd, std::uint64_t offset, std::size_t length, char* bytes);

class FileSource : public ArchiveSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, std::size_t length, char* bytes) const override;

 private:
  int fd_;
  std::uint64_t size_;
};

class MemorySource : public ArchiveSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::size_t length, char* bytes) const override;

 private:
  std::string_view bytes_;
};

}  // namespace pkzip
