#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "pkzip_fixture.h"
#include "support/case_name.h"

namespace pkzip_test {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the archive's first `length` bytes are those of `before` (both in memory,
// so their offsets fit a size_t).
bool StartsWith(const std::string& bytes, const std::string& before, std::size_t length) {
  return bytes.size() >= length && before.size() >= length && bytes.compare(0, length, before, 0, length) == 0;
}

// After an addition that replaces nothing, every old entry and its central record stay
// byte for byte; the added entries follow.
void ExpectOldEntriesKept(const std::string& before, const std::string& after, std::uint64_t added) {
  const CentralDirectory old = FindCentralDirectory(before);
  const CentralDirectory now = FindCentralDirectory(after);
  EXPECT_EQ(now.entries, old.entries + added);
  const auto old_offset = static_cast<std::size_t>(old.offset);
  const auto old_size = static_cast<std::size_t>(old.size);
  EXPECT_TRUE(StartsWith(after, before, old_offset)) << "entries in front of the old central directory changed";
  ASSERT_LE(now.offset + old.size, after.size());
  EXPECT_EQ(after.compare(static_cast<std::size_t>(now.offset), old_size, before, old_offset, old_size), 0)
      << "old central records changed";
}

struct ManyEntries {
  const char* name;
  int files;                       // made into an archive by zip
  std::vector<std::string> added;  // by PKZIP.EXE, one run each
};

void PrintTo(const ManyEntries& shape, std::ostream* out) { *out << shape.name; }

class pkzip_many_entries : public PkzipTest, public testing::WithParamInterface<ManyEntries> {};

// A ZIP64 archive of Info-ZIP's with more entries than the end record can count, and
// one that crosses that count with PKZIP.EXE's own addition: ZIP64 records are written
// from 65,535 entries on, never before.
TEST_P(pkzip_many_entries, AddsBeyondTheEndRecordsCount) {
  std::string names;
  for (int i = 0; i < GetParam().files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d", i);
    const int fd = open(Path(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
    names += std::string(name) + "\n";
  }
  ChildOptions listed = WithInput(names);
  listed.cwd = dir();
  const ChildResult zip = RunChild({"zip", "-q", "-@", "MANY.ZIP"}, listed);
  ASSERT_EQ(zip.exit_code, 0) << zip.output;
  ASSERT_EQ(FindCentralDirectory(ReadFile("MANY.ZIP")).zip64, GetParam().files >= 65535);

  std::uint64_t entries = static_cast<std::uint64_t>(GetParam().files);
  for (const std::string& file : GetParam().added) {
    SCOPED_TRACE(file);
    WriteFile(file, "added as " + file + "\r\n");
    const std::string before = ReadFile("MANY.ZIP");

    const ChildResult run = Pkzip({"-a", "MANY.ZIP", file});

    ++entries;
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "  Adding: " + file + "  ")) << run.output;
    const std::string after = ReadFile("MANY.ZIP");
    ExpectOldEntriesKept(before, after, 1);
    EXPECT_EQ(FindCentralDirectory(after).zip64, entries >= 65535);
    ExpectTestsOk("MANY.ZIP");
    ExpectSevenZipOk("MANY.ZIP");
    EXPECT_EQ(Tool({"unzip", "-p", "MANY.ZIP", file}).output, "added as " + file + "\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, pkzip_many_entries,
                         testing::Values(ManyEntries{"MadeZip64ByZip", 70000, {"FILE_ID.DIZ"}},
                                         ManyEntries{"CrossedByAdding", 65534, {"FILE_ID.DIZ", "DESC.SDI"}}),
                         testing_support::CaseName());

constexpr std::uint64_t kBeyond4GiB = (std::uint64_t{4} << 30) + (1 << 20);

void MakeSparse(const std::string& path, std::uint64_t size) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0) << path;
  close(fd);
}

struct BigEntry {
  const char* name;
  std::vector<std::string> zipped;  // by zip, "zeros.bin" being the sparse file
  std::vector<std::string> added;   // by PKZIP.EXE, "HUGE.BIN" being the sparse file
  std::string big;                  // the big entry's name
};

void PrintTo(const BigEntry& shape, std::ostream* out) { *out << shape.name; }

class pkzip_big_entry : public PkzipTest, public testing::WithParamInterface<BigEntry> {};

// An entry of more than 4 GiB that zip wrote is kept as it is; one that PKZIP.EXE adds
// gets ZIP64 sizes. Either is zeros of a sparse file, deflated to a few MB.
TEST_P(pkzip_big_entry, KeepsOrAddsAnEntryBeyond4GiB) {
  MakeSparse(Path("zeros.bin"), kBeyond4GiB);
  MakeSparse(Path("HUGE.BIN"), kBeyond4GiB);
  WriteFile("readme.txt", "read me\n");
  WriteFile("FILE_ID.DIZ", "the description\r\n");
  MakeZip("BIG.ZIP", GetParam().zipped);
  const std::string before = ReadFile("BIG.ZIP");
  std::vector<std::string> args{"-a", "BIG.ZIP"};
  args.insert(args.end(), GetParam().added.begin(), GetParam().added.end());

  const ChildResult run = Pkzip(args);

  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::filesystem::remove(Path("zeros.bin"));
  std::filesystem::remove(Path("HUGE.BIN"));
  ExpectOldEntriesKept(before, ReadFile("BIG.ZIP"), GetParam().added.size());
  ExpectTestsOk("BIG.ZIP");
  ExpectSevenZipOk("BIG.ZIP");
  const ChildResult info = Tool({"zipinfo", "-v", "BIG.ZIP", GetParam().big});
  EXPECT_TRUE(Has(info.output, "uncompressed size:                              " + std::to_string(kBeyond4GiB)))
      << info.output;
  EXPECT_TRUE(Has(info.output, "minimum software version required to extract:   4.5")) << info.output;
  EXPECT_EQ(Tool({"unzip", "-p", "BIG.ZIP", "readme.txt"}).output, "read me\n");
  ExpectAddedEntry("BIG.ZIP", "FILE_ID.DIZ", "the description\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, pkzip_big_entry,
    testing::Values(BigEntry{"MadeByZip", {"zeros.bin", "readme.txt"}, {"FILE_ID.DIZ"}, "zeros.bin"},
                    BigEntry{"AddedByPkzip", {"readme.txt"}, {"HUGE.BIN", "FILE_ID.DIZ"}, "HUGE.BIN"}),
    testing_support::CaseName());

using pkzip_zip64 = PkzipTest;

// Info-ZIP's ZIP64 records for an archive that does not need them (zip -fz): setting
// the comment keeps them; adding an entry, with no limit crossed, ends the archive in a
// plain end record. The old entry and the comment stay byte for byte.
TEST_F(pkzip_zip64, UpdatesAZip64ArchiveOfFewEntries) {
  ChildOptions piped = WithInput("streamed\n");
  piped.cwd = dir();
  ASSERT_EQ(RunChild({"zip", "-q", "-fz", "BIG.ZIP", "-"}, piped).exit_code, 0);
  const std::string made = ReadFile("BIG.ZIP");
  ASSERT_TRUE(FindCentralDirectory(made).zip64);
  WriteFile("FILE_ID.DIZ", "text\r\n");
  const auto without_comment = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 7); };

  const ChildResult comment = Pkzip({"BIG.ZIP", "-z"}, WithInput("noted\r\n"));

  EXPECT_EQ(comment.exit_code, 0) << comment.output;
  ExpectComment("BIG.ZIP", "noted\r\n");
  const std::string commented = ReadFile("BIG.ZIP");
  EXPECT_EQ(without_comment(commented).substr(0, made.size() - 2), made.substr(0, made.size() - 2));
  ExpectTestsOk("BIG.ZIP");
  ExpectSevenZipOk("BIG.ZIP");

  const ChildResult add = Pkzip({"-a", "BIG.ZIP", "FILE_ID.DIZ"});

  EXPECT_EQ(add.exit_code, 0) << add.output;
  ExpectComment("BIG.ZIP", "noted\r\n");
  const std::string added = ReadFile("BIG.ZIP");
  EXPECT_FALSE(FindCentralDirectory(without_comment(added)).zip64);
  EXPECT_TRUE(StartsWith(added, made, static_cast<std::size_t>(FindCentralDirectory(made).offset)));
  ExpectTestsOk("BIG.ZIP");
  ExpectSevenZipOk("BIG.ZIP");
  EXPECT_EQ(Tool({"unzip", "-p", "BIG.ZIP", "-"}).output, "streamed\n");
  ExpectAddedEntry("BIG.ZIP", "FILE_ID.DIZ", "text\r\n");
}

}  // namespace
}  // namespace pkzip_test
