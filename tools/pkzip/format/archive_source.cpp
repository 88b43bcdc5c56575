#include "pkzip/archive_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace pkzip {

// Archives of 2 GiB and more need 64-bit offsets on 32-bit machines too (the build
// defines _FILE_OFFSET_BITS=64 for every target).
static_assert(sizeof(off_t) == 8, "off_t must be 64-bit: build with _FILE_OFFSET_BITS=64");

bool ToFileOffset(std::uint64_t offset, off_t& file_offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    errno = EOVERFLOW;
    return false;
  }
  file_offset = static_cast<off_t>(offset);
  return true;
}

bool ReadAt(int fd, std::uint64_t offset, std::size_t length, char* bytes) {
  for (std::size_t done = 0; done < length;) {
    off_t at = 0;
    if (!ToFileOffset(offset + done, at)) return false;
    const ssize_t got = pread(fd, bytes + done, length - done, at);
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
