#include "archive_access.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>

#include "names.h"

namespace pkzip {
namespace {

std::string Reason(int error_number) { return std::string(" (") + std::strerror(error_number) + ")"; }

std::string LibzipText(int zip_error, int system_error) {
  zip_error_t error;
  zip_error_init_with_code(&error, zip_error);
  if (system_error != 0) zip_error_set(&error, zip_error, system_error);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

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

Failure ZipFailure(int zip_error, int system_error, const std::string& archive) {
  const std::string text = LibzipText(zip_error, system_error);
  switch (zip_error) {
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME: return WriteFailure(system_error, archive);
    case ZIP_ER_OPEN: return {kCannotOpenFile, "Can't open " + archive + " (" + text + ")"};
    case ZIP_ER_MEMORY: return {kOutOfMemory, "Insufficient memory (" + text + ")"};
    default: return {kDamagedZip, archive + " is not a zip file or is damaged (" + text + ")"};
  }
}

std::variant<zip_t*, Failure> OpenArchive(const std::string& target, const std::string& archive, int flags) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(target.c_str(), 0, -1, &error);
  zip_t* zip = source != nullptr ? zip_open_from_source(source, flags, &error) : nullptr;
  if (zip != nullptr) return zip;
  if (source != nullptr) zip_source_free(source);
  Failure failure = ZipFailure(zip_error_code_zip(&error), zip_error_code_system(&error), archive);
  zip_error_fini(&error);
  return failure;
}

}  // namespace pkzip
