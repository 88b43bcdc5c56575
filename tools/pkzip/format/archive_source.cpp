#include "pkzip/archive_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pkzip {

bool ReadAt(int fd, std::uint64_t offset, std::size_t length, char* bytes) {
  for (std::size_t done = 0; done < length;) {
    const ssize_t got = pread(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool FileSource::Read(std::uint64_t offset, std::size_t length, char* bytes) const {
  return ReadAt(fd_, offset, length, bytes);
}

bool MemorySource::Read(std::uint64_t offset, std::size_t length, char* bytes) const {
  if (offset > bytes_.size() || length > bytes_.size() - offset) {
    errno = EIO;
    return false;
  }
  if (length > 0) std::memcpy(bytes, bytes_.data() + offset, length);
  return true;
}

}  // namespace pkzip
