// Feeds arbitrary bytes, as an archive in memory, to PKZIP.EXE's reader of the end
// records and the central directory, and checks it against libzip opened with its
// consistency check (ZIP_CHECKCONS):
//   - where both read the archive, the same entries in the same order, with the same
//     names and sizes, and libzip's raw data of each entry is found where PKZIP.EXE's
//     reader puts it (so both take the same local header offsets);
//   - where libzip refuses the archive, PKZIP.EXE's reader refuses it too.
// The differences kept on purpose, where PKZIP.EXE reads what libzip refuses:
//   - offsets that leave out data in front of the archive (a stub prepended without
//     adjusting them): PKZIP.EXE reads them as meant, as unzip does;
//   - two entries of the same name: an addition replaces every entry of that name.
// libzip shows a name up to its first NUL, and an Info-ZIP Unicode Path extra field
// (0x7075) in place of the stored name; names are compared accordingly.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"

namespace {

constexpr std::uint16_t kUnicodePathExtra = 0x7075;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "zip reader check failed: %s\n", what);
  std::abort();
}

struct Libzip {
  zip_t* archive = nullptr;
  explicit Libzip(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
      archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      if (archive == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
  }
  ~Libzip() {
    if (archive != nullptr) zip_discard(archive);
  }
  Libzip(const Libzip&) = delete;
  Libzip& operator=(const Libzip&) = delete;
};

bool HasUnicodePath(const pkzip::ZipLayout& layout, const pkzip::CentralEntry& entry) {
  std::string_view extra = std::string_view(layout.central)
                               .substr(entry.record + pkzip::kCentralRecordSize + entry.name_size, entry.extra_size);
  while (extra.size() >= 4) {
    if (pkzip::Get16(extra, 0) == kUnicodePathExtra) return true;
    const std::size_t length = 4u + pkzip::Get16(extra, 2);
    if (length > extra.size()) break;
    extra.remove_prefix(length);
  }
  return false;
}

bool HasDuplicateNames(const pkzip::ZipLayout& layout) {
  std::set<std::string_view> names;
  for (const pkzip::CentralEntry& entry : layout.entries)
    if (!names.insert(entry.name(layout.central)).second) return true;
  return false;
}

// Where the entry's data starts, after its local header.
std::uint64_t DataStart(std::string_view bytes, const pkzip::CentralEntry& entry) {
  const auto at = static_cast<std::size_t>(entry.local_offset);
  return entry.local_offset + pkzip::kLocalHeaderSize + pkzip::Get16(bytes, at + 26) + pkzip::Get16(bytes, at + 28);
}

void CompareEntries(std::string_view bytes, const pkzip::ZipLayout& layout, zip_t* archive) {
  Check(zip_get_num_entries(archive, 0) == static_cast<zip_int64_t>(layout.entries.size()), "number of entries");
  std::vector<char> data;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const pkzip::CentralEntry& entry = layout.entries[i];
    zip_stat_t stat;
    Check(zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &stat) == 0, "libzip stat");
    std::string_view name = entry.name(layout.central);
    name = name.substr(0, name.find('\0'));
    if (!HasUnicodePath(layout, entry)) Check(name == stat.name, "name");
    Check(stat.size == entry.size, "size");
    Check(stat.comp_size == entry.compressed, "compressed size");
    zip_file_t* file = zip_fopen_index(archive, i, ZIP_FL_COMPRESSED);
    if (file == nullptr) continue;  // e.g. encrypted: libzip gives no data to compare
    data.resize(static_cast<std::size_t>(entry.compressed));
    const zip_int64_t got = zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    if (got < 0) continue;
    const std::uint64_t start = DataStart(bytes, entry);
    Check(std::string_view(data.data(), static_cast<std::size_t>(got)) ==
              bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(got)),
          "entry data where the local header offset leads");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // no archive yet, to both: one to create
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = pkzip::ReadLayout(pkzip::MemorySource(bytes), "FUZZ.ZIP");
  const auto* layout = std::get_if<pkzip::ZipLayout>(&read);
  const Libzip libzip(bytes);
  if (layout == nullptr) return 0;
  for (const pkzip::CentralEntry& entry : layout->entries) {
    Check(entry.local_offset + pkzip::kLocalHeaderSize <= layout->central_start, "entry out of the file");
    const std::uint64_t start = DataStart(bytes, entry);
    Check(start <= layout->central_start && entry.compressed <= layout->central_start - start, "data out of the file");
  }
  if (libzip.archive == nullptr) {
    Check(layout->shift > 0 || HasDuplicateNames(*layout), "libzip refuses what PKZIP.EXE reads");
    return 0;
  }
  if (layout->shift == 0) CompareEntries(bytes, *layout, libzip.archive);
  return 0;
}
