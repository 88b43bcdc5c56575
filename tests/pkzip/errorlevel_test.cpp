#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <utility>

#include "pkzip_fixture.h"
#include "support/case_name.h"

namespace pkzip_test {
namespace {

// Each case runs in a directory holding OLD.ZIP (made by zip, about 200 KB), a damaged and a
// fake archive and the input files; whatever fails, every file there stays byte for byte
// as it was and nothing is left behind.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int errorlevel;
  void (*prepare)(const PkzipTest&, ChildOptions&);
};

void PrintTo(const ErrorCase& error_case, std::ostream* out) { *out << error_case.name; }

constexpr long kSmallFileLimit = 64 * 1024;

std::string Incompressible(std::size_t size) {
  std::mt19937 random(42);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string ExpectedPrefix(int errorlevel) {
  return std::string("PKZIP: (") + (errorlevel == 12 ? "W" : "E") + std::to_string(errorlevel) + ") ";
}

class pkzip_errorlevel : public PkzipTest, public testing::WithParamInterface<ErrorCase> {
 protected:
  void SetUp() override {
    PkzipTest::SetUp();
    WriteFile("readme.txt", "read me\n");
    WriteFile("big.bin", Incompressible(200 * 1024));
    MakeZip("OLD.ZIP", {"readme.txt", "big.bin"});
    WriteFile("DAMAGED.ZIP", ReadFile("OLD.ZIP").substr(0, 1000));
    WriteFile("FAKE.ZIP", "This is no zip file.\r\n");
    WriteFile("FILE_ID.DIZ", "description\r\n");
  }
};

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::size_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) |
         static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
}

// OLD.ZIP's central records (zip writes two), each at its offset in the file.
std::vector<std::size_t> CentralRecords(const std::string& zip) {
  std::vector<std::size_t> records;
  const CentralDirectory central = FindCentralDirectory(zip);
  for (auto at = static_cast<std::size_t>(central.offset); at < central.offset + central.size;)
    records.push_back(std::exchange(at, at + 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32)));
  return records;
}

// The last entry claims 1000 bytes more data than lie before the central directory, in
// its local header as in its central record.
void WriteEntryPastItsData(const PkzipTest& test, ChildOptions&) {
  std::string zip = test.ReadFile("OLD.ZIP");
  const std::size_t record = CentralRecords(zip).back();
  const std::size_t local = Get32(zip, record + 42);
  Set32(zip, record + 20, Get32(zip, record + 20) + 1000);
  Set32(zip, local + 18, Get32(zip, local + 18) + 1000);
  test.WriteFile("OVERSIZED.ZIP", zip);
}

// The first central record's first extra field says it is 100 bytes longer than it is.
void WriteExtraFieldPastItsRecord(const PkzipTest& test, ChildOptions&) {
  std::string zip = test.ReadFile("OLD.ZIP");
  const std::size_t record = CentralRecords(zip).front();
  ASSERT_GT(Get16(zip, record + 30), 4u);
  const std::size_t field = record + 46 + Get16(zip, record + 28);
  const std::size_t length = Get16(zip, field + 2) + 100;
  zip.at(field + 2) = static_cast<char>(length & 0xFF);
  zip.at(field + 3) = static_cast<char>(length >> 8);
  test.WriteFile("OVERLONG.ZIP", zip);
}

// The archiver without privileges in a directory it may write.
void UnprivilegedInOpenDirectory(const PkzipTest& test, ChildOptions& options) {
  test.Chmod(".", 0777);
  options.unprivileged = true;
}

const ErrorCase kCases[] = {
    {"MissingInput", {"-a", "OLD.ZIP", "NONE.DIZ"}, 12, nullptr},
    {"OneOfTwoInputsMissing", {"-a", "OLD.ZIP", "FILE_ID.DIZ", "NONE.DIZ"}, 12, nullptr},
    {"NoInputNamed", {"-a", "OLD.ZIP"}, 12, nullptr},
    {"CommentOnMissingArchive", {"NONE.ZIP", "-z"}, 13, nullptr},
    {"UnknownOption", {"-a", "-q", "OLD.ZIP", "FILE_ID.DIZ"}, 16, nullptr},
    {"LoneDash", {"-a", "-", "OLD.ZIP", "FILE_ID.DIZ"}, 16, nullptr},
    {"NoArchiveNamed", {"-a"}, 16, nullptr},
    {"NeitherAddNorComment", {"OLD.ZIP", "FILE_ID.DIZ"}, 16, nullptr},
    {"CommentWithFiles", {"-z", "OLD.ZIP", "FILE_ID.DIZ"}, 16, nullptr},
    {"AddToFakeArchive", {"-a", "FAKE.ZIP", "FILE_ID.DIZ"}, 3, nullptr},
    {"AddToDamagedArchive", {"-a", "DAMAGED.ZIP", "FILE_ID.DIZ"}, 3, nullptr},
    {"CommentOnDamagedArchive", {"DAMAGED.ZIP", "-z"}, 3, nullptr},
    {"AddToArchiveWithEntryPastItsData", {"-a", "OVERSIZED.ZIP", "FILE_ID.DIZ"}, 3, WriteEntryPastItsData},
    {"CommentOnArchiveWithEntryPastItsData", {"OVERSIZED.ZIP", "-z"}, 3, WriteEntryPastItsData},
    {"AddToArchiveWithExtraFieldPastItsRecord", {"-a", "OVERLONG.ZIP", "FILE_ID.DIZ"}, 3, WriteExtraFieldPastItsRecord},
    {"CommentOnArchiveWithExtraFieldPastItsRecord", {"OVERLONG.ZIP", "-z"}, 3, WriteExtraFieldPastItsRecord},
    {"AddToReadOnlyArchive",
     {"-a", "OLD.ZIP", "FILE_ID.DIZ"},
     15,
     [](const PkzipTest& test, ChildOptions& options) {
       test.Chmod("OLD.ZIP", 0444);
       UnprivilegedInOpenDirectory(test, options);
     }},
    {"CommentOnReadOnlyArchive",
     {"OLD.ZIP", "-z"},
     15,
     [](const PkzipTest& test, ChildOptions& options) {
       test.Chmod("OLD.ZIP", 0444);
       UnprivilegedInOpenDirectory(test, options);
     }},
    {"NewArchiveInReadOnlyDirectory",
     {"-a", "NEW.ZIP", "FILE_ID.DIZ"},
     15,
     [](const PkzipTest& test, ChildOptions& options) {
       test.Chmod(".", 0555);
       options.unprivileged = true;
     }},
    {"UnreadableInput",
     {"-a", "OLD.ZIP", "FILE_ID.DIZ"},
     18,
     [](const PkzipTest& test, ChildOptions& options) {
       test.Chmod("OLD.ZIP", 0666);
       test.Chmod("FILE_ID.DIZ", 0);
       UnprivilegedInOpenDirectory(test, options);
     }},
    {"DiskFullUpdating",
     {"-a", "OLD.ZIP", "FILE_ID.DIZ"},
     14,
     [](const PkzipTest&, ChildOptions& options) { options.file_size_limit = kSmallFileLimit; }},
    {"DiskFullCreating",
     {"-a", "NEW.ZIP", "big.bin"},
     14,
     [](const PkzipTest&, ChildOptions& options) { options.file_size_limit = kSmallFileLimit; }},
    {"DiskFullCommenting",
     {"OLD.ZIP", "-z"},
     14,
     [](const PkzipTest&, ChildOptions& options) { options.file_size_limit = kSmallFileLimit; }},
};

TEST_P(pkzip_errorlevel, ExitsWithErrorlevelAndLeavesFilesAlone) {
  ChildOptions options = WithInput("new comment\r\n");
  if (GetParam().prepare != nullptr) GetParam().prepare(*this, options);
  const auto before = Snapshot();

  const ChildResult run = Pkzip(GetParam().args, options);

  EXPECT_EQ(run.exit_code, GetParam().errorlevel) << run.output;
  EXPECT_NE(run.output.find(ExpectedPrefix(GetParam().errorlevel)), std::string::npos) << run.output;
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, pkzip_errorlevel, testing::ValuesIn(kCases), testing_support::CaseName());

// Files to add that are no regular files are refused at once (a FIFO without a writer
// would otherwise hold the open), and the archive stays as it was.
struct OddInput {
  const char* name;
  std::string path;
  void (*make)(const PkzipTest&);
};

void PrintTo(const OddInput& odd_input, std::ostream* out) { *out << odd_input.name; }

const OddInput kOddInputs[] = {
    {"Fifo", "PIPE.DIZ", [](const PkzipTest& test) { ASSERT_EQ(mkfifo(test.Path("PIPE.DIZ").c_str(), 0644), 0); }},
    {"LinkToFifo", "LINK.DIZ",
     [](const PkzipTest& test) {
       ASSERT_EQ(mkfifo(test.Path("PIPE.DIZ").c_str(), 0644), 0);
       ASSERT_EQ(symlink("PIPE.DIZ", test.Path("LINK.DIZ").c_str()), 0);
     }},
    {"Directory", "SUB.DIZ", [](const PkzipTest& test) { ASSERT_EQ(mkdir(test.Path("SUB.DIZ").c_str(), 0755), 0); }},
    {"CharacterDevice", "/dev/null", nullptr},
};

class pkzip_odd_input : public PkzipTest, public testing::WithParamInterface<OddInput> {};

TEST_P(pkzip_odd_input, IsRefusedAtOnceWithErrorlevel18) {
  WriteFile("readme.txt", "read me\n");
  MakeZip("OLD.ZIP", {"readme.txt"});
  if (GetParam().make != nullptr) GetParam().make(*this);
  const auto before = Snapshot();

  const auto run = StartPkzip({"-a", "OLD.ZIP", GetParam().path});

  EXPECT_EQ(run->WaitForExit(), 18) << run->Output();
  EXPECT_NE(run->Output().find("PKZIP: (E18) Can't open file " + GetParam().path + " (not a regular file)\n"),
            std::string::npos)
      << run->Output();
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, pkzip_odd_input, testing::ValuesIn(kOddInputs), testing_support::CaseName());

}  // namespace
}  // namespace pkzip_test
