#include "archive_access.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pkzip/names.h"

namespace pkzip {
namespace {

std::string Reason(int error_number) { return std::string(" (") + std::strerror(error_number) + ")"; }

}  // namespace

MaybeFailure CheckArchiveWritable(const std::string& target, const std::string& archive, bool exists) {
  if (exists && access(target.c_str(), W_OK) != 0)
    return Failure{kZipReadOnly, "Zip file is read-only: " + archive + Reason(errno)};
  const std::string directory = DirectoryOf(target);
  if (access(directory.c_str(), W_OK) != 0) {
    const std::string what = exists ? "Can't update " : "Can't create ";
    return Failure{kZipReadOnly, what + archive + ": directory " + directory + Reason(errno)};
  }
  return std::nullopt;
}

}  // namespace pkzip
