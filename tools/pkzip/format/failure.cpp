#include "pkzip/failure.h"

#include <cerrno>
#include <cstring>

namespace pkzip {

std::string FailureLine(const Failure& failure) {
  const char kind = failure.level == kNothingToDo ? 'W' : 'E';
  return "PKZIP: (" + std::string(1, kind) + std::to_string(failure.level) + ") " + failure.text;
}

Failure WriteFailure(int error_number, const std::string& file) {
  const std::string reason = error_number != 0 ? std::strerror(error_number) : "write failed";
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return {kDiskFull, "Disk full! Can't write " + file + " (" + reason + ")"};
    case EACCES:
    case EPERM:
    case EROFS: return {kZipReadOnly, "Can't write " + file + " (" + reason + ")"};
    default: return {kDiskFull, "Write error on " + file + " (" + reason + ")"};
  }
}

}  // namespace pkzip
