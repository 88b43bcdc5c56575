// The ZIP64 fields PKZIP.EXE writes for local header offsets of 4 GiB or more, read back
// by its own reader and by libzip from archives that exist only as sparse buffers (a
// few records, zeros between them).
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_records.h"
#include "support/case_name.h"

namespace {

constexpr std::uint64_t kFar = (std::uint64_t{5} << 30) + 12345;  // beyond 4 GiB

// Bytes at offsets, zeros elsewhere, up to `size`.
class SparseArchive : public pkzip::ArchiveSource {
 public:
  void Put(std::uint64_t offset, const std::string& bytes) {
    pieces_[offset] = bytes;
    size_ = std::max(size_, offset + bytes.size());
  }
  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, std::size_t length, char* bytes) const override {
    if (offset > size_ || length > size_ - offset) {
      errno = EIO;
      return false;
    }
    std::memset(bytes, 0, length);
    for (const auto& [at, piece] : pieces_) {
      const std::uint64_t from = std::max(at, offset);
      const std::uint64_t to = std::min(at + piece.size(), offset + length);
      if (from < to)
        std::memcpy(bytes + (from - offset), piece.data() + (from - at), static_cast<std::size_t>(to - from));
    }
    return true;
  }

 private:
  std::map<std::uint64_t, std::string> pieces_;
  std::uint64_t size_ = 0;
};

// The archive as libzip's source of data, read at the position libzip seeks to.
struct LibzipView {
  const SparseArchive* archive;
  std::uint64_t position = 0;
  zip_error_t error{};
};

zip_int64_t ReadForLibzip(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& view = *static_cast<LibzipView*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: view.position = 0; return 0;
    case ZIP_SOURCE_READ: {
      const std::uint64_t part = std::min<std::uint64_t>(length, view.archive->size() - view.position);
      if (!view.archive->Read(view.position, static_cast<std::size_t>(part), static_cast<char*>(data))) return -1;
      view.position += part;
      return static_cast<zip_int64_t>(part);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = view.archive->size();
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&view.error, data, length);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          zip_source_seek_compute_offset(view.position, view.archive->size(), data, length, &view.error);
      if (to < 0) return -1;
      view.position = static_cast<std::uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(view.position);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default: zip_error_set(&view.error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// What libzip reads of every entry: name -> data, after a consistency check.
std::map<std::string, std::string> LibzipEntries(const SparseArchive& archive) {
  LibzipView view{&archive};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(ReadForLibzip, &view, &error);
  zip_t* zip = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  EXPECT_NE(zip, nullptr) << zip_error_strerror(&error);
  zip_error_fini(&error);
  std::map<std::string, std::string> entries;
  if (zip == nullptr) {
    if (source != nullptr) zip_source_free(source);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    EXPECT_EQ(zip_stat_index(zip, index, 0, &stat), 0);
    std::string data(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    EXPECT_NE(file, nullptr) << stat.name;
    if (file == nullptr) continue;
    EXPECT_EQ(zip_fread(file, data.data(), data.size()), static_cast<zip_int64_t>(data.size())) << stat.name;
    zip_fclose(file);
    entries[stat.name] = data;
  }
  zip_discard(zip);
  return entries;
}

pkzip::EntryHeader StoredEntry(const std::string& name, const std::string& data, std::uint64_t offset) {
  pkzip::EntryHeader entry;
  entry.name = name;
  entry.crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  entry.compressed = data.size();
  entry.size = data.size();
  entry.offset = offset;
  return entry;
}

pkzip::ZipLayout Read(const SparseArchive& archive) {
  auto layout = pkzip::ReadLayout(archive, "SPARSE.ZIP");
  const pkzip::Failure* failure = layout ? nullptr : &layout.error();
  EXPECT_EQ(failure, nullptr) << (failure != nullptr ? failure->text : "");
  return failure == nullptr ? *layout : pkzip::ZipLayout{};
}

// A new entry whose local header lies beyond 4 GiB gets its offset in a ZIP64 extra
// field, and the central directory there ZIP64 end records.
TEST(pkzip_format_records, WritesOffsetsBeyond4GiB) {
  const std::string near_data = "near\r\n";
  const std::string far_data = "far away\r\n";
  const pkzip::EntryHeader near = StoredEntry("NEAR.TXT", near_data, 0);
  const pkzip::EntryHeader far = StoredEntry("FAR.TXT", far_data, kFar);
  SparseArchive archive;
  archive.Put(0, pkzip::LocalHeader(near) + near_data);
  archive.Put(kFar, pkzip::LocalHeader(far) + far_data);
  std::string central;
  pkzip::AppendCentralRecord(near, central);
  pkzip::AppendCentralRecord(far, central);
  const std::uint64_t central_offset = archive.size();
  archive.Put(central_offset, central + pkzip::EndRecords(2, central.size(), central_offset, ""));

  const pkzip::ZipLayout layout = Read(archive);

  ASSERT_EQ(layout.entries.size(), 2u);
  EXPECT_EQ(layout.entries[1].local_offset, kFar);
  EXPECT_TRUE(layout.entries[1].zip64_offset_at.has_value());
  EXPECT_FALSE(layout.entries[0].zip64_offset_at.has_value());
  EXPECT_EQ(layout.central_start, central_offset);
  EXPECT_EQ(LibzipEntries(archive),
            (std::map<std::string, std::string>{{"NEAR.TXT", near_data}, {"FAR.TXT", far_data}}));
}

struct MovedRecord {
  const char* name;
  bool zip64_sizes;   // the record holds ZIP64 sizes already
  std::string extra;  // further extra fields of the record
};

void PrintTo(const MovedRecord& moved, std::ostream* out) { *out << moved.name; }

class pkzip_format_moved : public testing::TestWithParam<MovedRecord> {};

// An entry copied as it is to beyond 4 GiB (as when a stub in front is counted): its
// central record gets the offset in a ZIP64 extra field, new or the one it has, and a
// second move rewrites that field in place.
TEST_P(pkzip_format_moved, MovesARecordBeyond4GiB) {
  const std::string data = "moved\r\n";
  pkzip::EntryHeader entry = StoredEntry("MOVED.TXT", data, 0);
  entry.zip64_sizes = GetParam().zip64_sizes;
  std::string record;
  pkzip::AppendCentralRecord(entry, record);
  record.insert(pkzip::kCentralRecordSize + entry.name.size(), GetParam().extra);
  const std::size_t extra_length = pkzip::Get16(record, 30) + GetParam().extra.size();
  record[30] = static_cast<char>(extra_length & 0xFF);
  record[31] = static_cast<char>(extra_length >> 8);
  const std::string local = pkzip::LocalHeader(entry) + data;
  SparseArchive near;
  near.Put(0, local + record + pkzip::EndRecords(1, record.size(), local.size(), ""));
  const pkzip::ZipLayout before = Read(near);
  ASSERT_EQ(before.entries.size(), 1u);

  for (const std::uint64_t offset : {kFar, kFar + 1000}) {
    SCOPED_TRACE(offset);
    const pkzip::ZipLayout& from = offset == kFar ? before : Read(near);
    std::string central;
    ASSERT_TRUE(pkzip::AppendRecordAt(from.central, from.entries[0], offset, central));
    SparseArchive moved;
    moved.Put(offset, local);
    moved.Put(offset + local.size(), central + pkzip::EndRecords(1, central.size(), offset + local.size(), ""));

    const pkzip::ZipLayout after = Read(moved);

    ASSERT_EQ(after.entries.size(), 1u);
    EXPECT_EQ(after.entries[0].local_offset, offset);
    EXPECT_EQ(after.entries[0].size, data.size());
    EXPECT_EQ(LibzipEntries(moved), (std::map<std::string, std::string>{{"MOVED.TXT", data}}));
    // The extra fields of the record are kept, the ZIP64 one grown by the offset.
    EXPECT_NE(after.central.find(GetParam().extra), std::string::npos);
    near = moved;  // the second move starts from a record that has the offset field
  }
}

INSTANTIATE_TEST_SUITE_P(Records, pkzip_format_moved,
                         testing::Values(MovedRecord{"Plain", false, ""}, MovedRecord{"WithZip64Sizes", true, ""},
                                         MovedRecord{"WithOtherExtraField", false,
                                                     std::string("UT\x05\x00\x03zzzz", 9)}),
                         testing_support::CaseName());

}  // namespace
