#include "add_files.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive_access.h"
#include "input_files.h"

namespace pkzip {
namespace {

constexpr zip_uint32_t kDosArchiveAttribute = 0x20;

struct AddedEntry {
  std::string name;
  bool replaced = false;
};

Failure ErrorOf(zip_t* zip, const std::string& archive) {
  const zip_error_t* error = zip_get_error(zip);
  return ZipFailure(zip_error_code_zip(error), zip_error_code_system(error), archive);
}

MaybeFailure CheckArchivePath(const std::string& archive, bool& exists) {
  struct stat info {};
  if (stat(archive.c_str(), &info) != 0) {
    if (errno != ENOENT) return Failure{kZipReadOnly, "Can't create " + archive + " (" + std::strerror(errno) + ")"};
    exists = false;
  } else if (!S_ISREG(info.st_mode)) {
    return Failure{kDamagedZip, archive + " is not a zip file"};
  } else {
    exists = true;
  }
  return CheckArchiveWritable(archive, exists);
}

// Deletes rather than overwrites, so no extra field or timestamp of the old entry survives.
bool DeleteEntriesNamed(zip_t* zip, const std::string& name) {
  bool deleted = false;
  for (zip_int64_t index; (index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE)) >= 0;) {
    if (zip_delete(zip, static_cast<zip_uint64_t>(index)) != 0) break;
    deleted = true;
  }
  return deleted;
}

bool AddEntry(zip_t* zip, InputFile& input) {
  zip_source_t* source = zip_source_filep(zip, input.file.get(), 0, -1);
  if (source == nullptr) return false;
  input.file.release();  // the source closes it now
  const zip_int64_t index = zip_file_add(zip, input.entry.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  return zip_file_set_mtime(zip, entry, input.mtime, 0) == 0 &&
         zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_DOS, kDosArchiveAttribute) == 0;
}

std::string MethodText(const zip_stat_t& stat) {
  const bool deflated = stat.comp_method == ZIP_CM_DEFLATE;
  const long long saved = stat.size == 0 ? 0
      : (static_cast<long long>(stat.size) - static_cast<long long>(stat.comp_size)) * 100 /
            static_cast<long long>(stat.size);
  return std::string(deflated ? "Deflating" : "Storing") + " (" + std::to_string(saved) + "%), done.";
}

// Reads back what was written, so each line tells how the entry was really stored.
void ReportEntries(const std::string& archive, const std::vector<AddedEntry>& entries) {
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
  for (const AddedEntry& entry : entries) {
    zip_stat_t stat;
    const bool known = zip != nullptr && zip_stat(zip, entry.name.c_str(), 0, &stat) == 0;
    std::printf("%s %s  %s\n", entry.replaced ? "Updating:" : "  Adding:", entry.name.c_str(),
                known ? MethodText(stat).c_str() : "done.");
  }
  if (zip != nullptr) zip_discard(zip);
}

}  // namespace

MaybeFailure AddFiles(const std::string& archive, const std::vector<std::string>& paths) {
  auto opened = OpenInputFiles(paths);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  auto& inputs = std::get<std::vector<InputFile>>(opened);
  bool exists = false;
  if (MaybeFailure failure = CheckArchivePath(archive, exists)) return failure;
  auto zip_or_failure = OpenArchive(archive, ZIP_CREATE | ZIP_CHECKCONS);
  if (auto* failure = std::get_if<Failure>(&zip_or_failure)) return *failure;
  zip_t* zip = std::get<zip_t*>(zip_or_failure);

  std::printf("%s ZIP: %s\n", exists ? "Updating" : "Creating", archive.c_str());
  std::vector<AddedEntry> entries;
  for (InputFile& input : inputs) {
    entries.push_back({input.entry, DeleteEntriesNamed(zip, input.entry)});
    if (!AddEntry(zip, input)) {
      Failure failure = ErrorOf(zip, archive);
      zip_discard(zip);
      return failure;
    }
  }
  if (zip_close(zip) != 0) {
    Failure failure = ErrorOf(zip, archive);
    zip_discard(zip);
    return failure;
  }
  ReportEntries(archive, entries);
  return std::nullopt;
}

}  // namespace pkzip
