// Feeds arbitrary bytes, as an archive in memory, to PKZIP.EXE's reader of the end
// records and the central directory, and checks it against libzip opened with its
// consistency check (ZIP_CHECKCONS):
//   - every entry the reader gives lies in the file, its data where its local header
//     leads;
//   - where both read the archive, the same entries in the same order, with the same
//     names, sizes, methods and CRCs, and libzip's raw data of each entry is found where
//     PKZIP.EXE's reader puts it (so both take the same local header offsets);
//   - where libzip refuses the archive, PKZIP.EXE's reader refuses it too.
// What the reader takes as it is meant, libzip is shown in the form it takes: the bytes
// after the end record's comment cut off, each local header given its central record's
// time and date, and the padding after the last extra field made zeros. The differences kept on purpose, where
// PKZIP.EXE reads what libzip refuses:
//   - offsets that leave out data in front of the archive (a stub prepended without
//     adjusting them): PKZIP.EXE reads them as meant, as unzip does;
//   - two entries of the same name, as libzip names them: an addition replaces every
//     entry of that name;
//   - a name or comment marked UTF-8 that holds a control character other than tab, CR
//     and LF: it is UTF-8 all the same, but libzip takes it for code page 437;
//   - the locator's signature in front of the end record where no ZIP64 end record is
//     what it points to (a name may end in those bytes): libzip takes it for a locator;
//   - a ZIP64 extra field that holds more than the values its record leaves to it:
//     PKZIP.EXE reads those values in order, as unzip does; libzip refuses the rest
//     unless it repeats them.
// Compressed data is not looked at: PKZIP.EXE copies entries as they are, and libzip
// does not read them when it opens an archive either.
// libzip shows a name up to its first NUL, and an Info-ZIP Unicode Path extra field
// (0x7075) in place of the stored name; names are compared accordingly.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"

namespace {

constexpr std::uint16_t kUnicodePathExtra = 0x7075;
constexpr std::uint16_t kZip64Extra = 0x0001;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "zip reader check failed: %s\n", what);
  std::abort();
}

struct Libzip {
  zip_t* archive = nullptr;
  Libzip(std::string_view bytes, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
      archive = zip_open_from_source(source, ZIP_RDONLY | flags, &error);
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

struct Field {
  std::uint16_t id;
  std::string_view data;
};

// The whole extra fields of `extra` (a field that runs past the end ends the walk), and
// where they end.
std::vector<Field> Fields(std::string_view extra, std::size_t& end) {
  std::vector<Field> fields;
  end = 0;
  while (extra.size() - end >= 4) {
    const std::size_t length = pkzip::Get16(extra, end + 2);
    if (length > extra.size() - end - 4) break;
    fields.push_back({pkzip::Get16(extra, end), extra.substr(end + 4, length)});
    end += 4 + length;
  }
  return fields;
}

bool HasField(std::string_view extra, std::uint16_t id) {
  std::size_t end = 0;
  for (const Field& field : Fields(extra, end))
    if (field.id == id) return true;
  return false;
}

// Makes the padding after the last whole field of the extra bytes at `at` zeros, which
// libzip takes.
void ZeroPadding(std::string& bytes, std::size_t at, std::size_t size) {
  std::size_t end = 0;
  Fields(std::string_view(bytes).substr(at, size), end);
  bytes.replace(at + end, size - end, size - end, '\0');
}

// The archive in the form libzip reads what PKZIP.EXE's reader takes as meant.
std::string LibzipForm(std::string_view input, const pkzip::ZipLayout& layout) {
  std::string bytes(input.substr(0, input.size() - static_cast<std::size_t>(layout.trailing)));
  for (const pkzip::CentralEntry& entry : layout.entries) {
    const auto local = static_cast<std::size_t>(entry.local_offset);
    if (entry.local_time_differs) bytes.replace(local + 10, 4, layout.central, entry.record + 12, 4);
    ZeroPadding(bytes, local + pkzip::kLocalHeaderSize + pkzip::Get16(bytes, local + 26),
                pkzip::Get16(bytes, local + 28));
    ZeroPadding(
        bytes,
        static_cast<std::size_t>(layout.central_start) + entry.record + pkzip::kCentralRecordSize + entry.name_size,
        entry.extra_size);
  }
  return bytes;
}

// Whether any name or comment marked UTF-8 holds a control character that libzip does
// not take in UTF-8 (anything below 0x20 but tab, LF and CR).
bool MarkedUtf8WithControls(std::string_view bytes, const pkzip::ZipLayout& layout) {
  const auto controls = [](std::string_view text) {
    for (const char c : text)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    return false;
  };
  for (const pkzip::CentralEntry& entry : layout.entries) {
    if ((entry.flags & pkzip::kUtf8Flag) == 0) continue;
    const auto local = static_cast<std::size_t>(entry.local_offset);
    if (controls(entry.name(layout.central)) || controls(entry.comment(layout.central)) ||
        controls(bytes.substr(local + pkzip::kLocalHeaderSize, pkzip::Get16(bytes, local + 26))))
      return true;
  }
  return false;
}

// Whether a ZIP64 extra field of a central record or local header holds more than the
// bytes of the values its record leaves to it (libzip takes the rest only when it repeats them).
bool Zip64FieldWithMore(std::string_view bytes, const pkzip::ZipLayout& layout) {
  const auto more = [](std::string_view extra, std::size_t values) {
    std::size_t end = 0;
    for (const Field& field : Fields(extra, end))
      if (field.id == kZip64Extra) return field.data.size() > values;
    return false;
  };
  for (const pkzip::CentralEntry& entry : layout.entries) {
    const std::string_view record = std::string_view(layout.central).substr(entry.record, entry.record_size);
    std::size_t values = 0;  // bytes
    for (const std::size_t at : {20u, 24u, 42u})
      if (pkzip::Get32(record, at) == pkzip::kZip64Marker) values += 8;
    if (pkzip::Get16(record, 34) == pkzip::kZip64Count) values += 4;
    if (values > 0 && more(entry.extra(layout.central), values)) return true;
    const auto local = static_cast<std::size_t>(entry.local_offset);
    const bool local_marked = pkzip::Get32(bytes, local + 18) == pkzip::kZip64Marker ||
                              pkzip::Get32(bytes, local + 22) == pkzip::kZip64Marker;
    const std::string_view local_extra = bytes.substr(local + pkzip::kLocalHeaderSize + pkzip::Get16(bytes, local + 26),
                                                      pkzip::Get16(bytes, local + 28));
    if (local_marked && more(local_extra, 16)) return true;
  }
  return false;
}

// The locator's signature right in front of the end record, which the reader found to
// be no locator.
bool FalseLocator(std::string_view bytes, const pkzip::ZipLayout& layout) {
  const auto end_at = static_cast<std::size_t>(layout.comment_length_at) - 20;
  return !layout.zip64 && end_at >= 20 && bytes.substr(end_at - 20, 4) == std::string_view("PK\x06\x07", 4);
}

// Two entries of one name, as the reader stores them or as libzip names them.
bool HasDuplicateNames(std::string_view bytes, const pkzip::ZipLayout& layout) {
  std::set<std::string_view> names;
  for (const pkzip::CentralEntry& entry : layout.entries)
    if (!names.insert(entry.name(layout.central)).second) return true;
  const Libzip lenient(bytes, 0);
  if (lenient.archive == nullptr) return false;
  std::set<std::string> named;
  for (zip_int64_t i = 0; i < zip_get_num_entries(lenient.archive, 0); ++i) {
    const char* name = zip_get_name(lenient.archive, static_cast<zip_uint64_t>(i), 0);
    if (name != nullptr && !named.insert(name).second) return true;
  }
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
    if (!HasField(entry.extra(layout.central), kUnicodePathExtra)) Check(name == stat.name, "name");
    Check(stat.size == entry.size, "size");
    Check(stat.comp_size == entry.compressed, "compressed size");
    Check(stat.comp_method == entry.method, "method");
    Check(stat.crc == entry.crc, "CRC");
    Check((stat.encryption_method != ZIP_EM_NONE) == entry.encrypted(), "encryption");
    zip_file_t* file = zip_fopen_index(archive, i, ZIP_FL_COMPRESSED);
    if (file == nullptr) continue;  // e.g. encrypted: libzip gives no data to compare
    data.resize(static_cast<std::size_t>(entry.compressed));
    const zip_int64_t got = zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    if (got < 0) continue;
    Check(std::string_view(data.data(), static_cast<std::size_t>(got)) ==
              bytes.substr(static_cast<std::size_t>(entry.data_offset), static_cast<std::size_t>(got)),
          "entry data where the local header offset leads");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // no archive yet, to both: one to create
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = pkzip::ReadLayout(pkzip::MemorySource(bytes), "FUZZ.ZIP");
  const pkzip::ZipLayout* layout = read ? &*read : nullptr;
  if (layout == nullptr) return 0;
  for (const pkzip::CentralEntry& entry : layout->entries) {
    Check(entry.local_offset + pkzip::kLocalHeaderSize <= layout->central_start, "entry out of the file");
    Check(entry.data_offset == DataStart(bytes, entry), "data offset");
    Check(entry.data_offset <= layout->central_start && entry.compressed <= layout->central_start - entry.data_offset,
          "data out of the file");
  }
  Check(layout->trailing < size && layout->comment_length_at + 2 + layout->comment.size() + layout->trailing == size,
        "comment and junk end the file");
  const std::string form = LibzipForm(bytes, *layout);
  const Libzip libzip(form, ZIP_CHECKCONS);
  if (libzip.archive == nullptr) {
    Check(layout->shift > 0 || HasDuplicateNames(form, *layout) || MarkedUtf8WithControls(form, *layout) ||
              FalseLocator(form, *layout) || Zip64FieldWithMore(form, *layout),
          "libzip refuses what PKZIP.EXE reads");
    return 0;
  }
  if (layout->shift == 0) CompareEntries(form, *layout, libzip.archive);
  return 0;
}
