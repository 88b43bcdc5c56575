// Archives that other writers leave in shapes unzip and 7-Zip read, and archives whose
// records disagree on what an entry is, each built here from one that zip made.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pkzip_fixture.h"
#include "support/case_name.h"

namespace pkzip_test {
namespace {

std::size_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) |
         static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
}

void Set16(std::string& bytes, std::size_t at, std::size_t value) {
  bytes.at(at) = static_cast<char>(value & 0xFF);
  bytes.at(at + 1) = static_cast<char>(value >> 8 & 0xFF);
}

// Where the records of an archive without a comment stand: local headers and central
// records in the order of the entries, and the end record.
struct Records {
  std::vector<std::size_t> local;
  std::vector<std::size_t> central;
  std::size_t end = 0;
};

Records FindRecords(const std::string& zip) {
  Records records;
  // The archives are small and in memory: their offsets fit a size_t.
  const CentralDirectory directory = FindCentralDirectory(zip);
  const auto central_end = static_cast<std::size_t>(directory.offset + directory.size);
  for (auto at = static_cast<std::size_t>(directory.offset); at < central_end;) {
    records.central.push_back(at);
    records.local.push_back(Get16(zip, at + 42) | Get16(zip, at + 44) << 16);
    at += 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32);
  }
  records.end = zip.size() - 22;
  return records;
}

// The extra bytes of a local header (name length at 26) or central record (at 28).
std::size_t ExtraAt(const std::string& zip, std::size_t record, bool local) {
  return record + (local ? 30 + Get16(zip, record + 26) : 46 + Get16(zip, record + 28));
}

// The last extra field of a record (zip writes "UT" and then "ux") made into a field
// three bytes shorter, followed by three 0xFF bytes that make no field.
void PadLastExtraField(std::string& zip, std::size_t record, bool local) {
  const std::size_t extra = ExtraAt(zip, record, local);
  const std::size_t first = 4 + Get16(zip, extra + 2);
  const std::size_t last = extra + first;
  const std::size_t length = Get16(zip, last + 2);
  ASSERT_GT(length, 3u);
  Set16(zip, last, 0x7A7A);
  Set16(zip, last + 2, length - 3);
  zip.replace(last + 4 + length - 3, 3, "\xFF\xFF\xFF");
}

struct Shape {
  const char* name;
  std::function<void(std::string&)> make;  // from zip's "readme.txt", "notes.txt"
  std::string console;                     // a line PKZIP.EXE prints (taken shapes)
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// The two changes, each run on a copy of the shape.
const std::vector<std::vector<std::string>> kChanges = {{"-a", "SHAPE.ZIP", "FILE_ID.DIZ"}, {"SHAPE.ZIP", "-z"}};

class pkzip_shapes : public PkzipTest, public testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    PkzipTest::SetUp();
    WriteFile("readme.txt", "read me\n");
    WriteFile("notes.txt", "notes, notes, notes\n");
    WriteFile("FILE_ID.DIZ", "the description\r\n");
  }

  // zip's archive of the two files in the shape; the bytes in front of its central
  // directory, which stay as they are.
  std::string MakeShape(const std::vector<std::string>& files = {"readme.txt", "notes.txt"}) {
    MakeZip("zip.zip", files);
    std::string zip = ReadFile("zip.zip");
    const auto central = static_cast<std::size_t>(FindCentralDirectory(zip).offset);
    GetParam().make(zip);
    front_ = zip.substr(0, central);
    WriteFile("SHAPE.ZIP", zip);
    return zip;
  }

  std::string front_;
};

using pkzip_taken_shapes = pkzip_shapes;

// Updated, with every entry's bytes kept, and read cleanly by unzip and 7-Zip after.
TEST_P(pkzip_taken_shapes, AreUpdatedKeepingEveryEntry) {
  const std::string shape = MakeShape();
  for (const std::vector<std::string>& change : kChanges) {
    SCOPED_TRACE(change.front());
    WriteFile("SHAPE.ZIP", shape);

    const ChildResult run = Pkzip(change, WithInput("a comment\r\n"));

    EXPECT_EQ(run.exit_code, 0) << run.output;
    if (!GetParam().console.empty()) {
      EXPECT_NE(run.output.find(GetParam().console), std::string::npos) << run.output;
    }
    EXPECT_EQ(ReadFile("SHAPE.ZIP").substr(0, front_.size()), front_);
    ExpectTestsOk("SHAPE.ZIP");
    ExpectSevenZipOk("SHAPE.ZIP");
    EXPECT_EQ(Tool({"unzip", "-p", "SHAPE.ZIP", "notes.txt"}).output, "notes, notes, notes\n");
    if (change.front() == "-a") {
      ExpectAddedEntry("SHAPE.ZIP", "FILE_ID.DIZ", "the description\r\n");
    } else {
      ExpectComment("SHAPE.ZIP", "a comment\r\n");
    }
  }
}

const Shape kTaken[] = {
    {"JunkAfterTheEndRecord", [](std::string& zip) { zip += "JUNK JUNK\r\n"; },
     "PKZIP: Warning! 11 bytes of junk after the end of SHAPE.ZIP dropped\n"},
    {"EndRecordAnnouncingLessThanFollows",
     [](std::string& zip) {
       zip += "a comment of 32 bytes, 2 of them";
       Set16(zip, FindRecords(zip.substr(0, zip.size() - 32)).end + 20, 2);
     },
     "PKZIP: Warning! 30 bytes of junk after the end of SHAPE.ZIP dropped\n"},
    {"LocalDateDiffersFromTheCentralOne",
     [](std::string& zip) {
       const std::size_t date = FindRecords(zip).local.front() + 12;
       Set16(zip, date, Get16(zip, date) ^ 0x0001);  // another day
     },
     ""},
    {"ExtraFieldsEndInPadding",
     [](std::string& zip) {
       const Records records = FindRecords(zip);
       PadLastExtraField(zip, records.local.front(), true);
       PadLastExtraField(zip, records.central.front(), false);
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Shapes, pkzip_taken_shapes, testing::ValuesIn(kTaken), testing_support::CaseName());

// The last name of the central directory ends in the ZIP64 end locator's signature and
// sixteen bytes more, so those bytes stand where a locator would: no ZIP64 end record is
// where they point, so they are no locator.
using pkzip_locator_shape = PkzipTest;

TEST_F(pkzip_locator_shape, NameEndingInTheLocatorSignatureIsNoLocator) {
  const std::string name(
      "PK\x06\x07"
      "abcdefghijklmnop",
      20);
  WriteFile("readme.txt", "read me\n");
  WriteFile(name, "a strange name\n");
  WriteFile("FILE_ID.DIZ", "the description\r\n");
  ASSERT_EQ(Tool({"zip", "-q", "-X", "SHAPE.ZIP", "readme.txt", name}).exit_code, 0);
  const std::string zip = ReadFile("SHAPE.ZIP");
  ASSERT_EQ(zip.substr(zip.size() - 42, 20), name);

  const ChildResult run = Pkzip({"-a", "SHAPE.ZIP", "FILE_ID.DIZ"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectTestsOk("SHAPE.ZIP");
  EXPECT_EQ(Tool({"unzip", "-p", "SHAPE.ZIP", name}).output, "a strange name\n");
  ExpectAddedEntry("SHAPE.ZIP", "FILE_ID.DIZ", "the description\r\n");
}

using pkzip_refused_shapes = pkzip_shapes;

// Refused with errorlevel 3, and nothing changes.
TEST_P(pkzip_refused_shapes, AreRefusedUntouched) {
  MakeShape();
  const auto before = Snapshot();
  for (const std::vector<std::string>& change : kChanges) {
    SCOPED_TRACE(change.front());

    const ChildResult run = Pkzip(change, WithInput("a comment\r\n"));

    EXPECT_EQ(run.exit_code, 3) << run.output;
    EXPECT_NE(run.output.find("PKZIP: (E3) SHAPE.ZIP " + GetParam().console), std::string::npos) << run.output;
    EXPECT_EQ(Snapshot(), before);
  }
}

// A field of the first entry's local header changed by `change`.
std::function<void(std::string&)> InFirstLocalHeader(std::size_t field, std::size_t change) {
  return [field, change](std::string& zip) {
    const std::size_t at = FindRecords(zip).local.front() + field;
    Set16(zip, at, Get16(zip, at) ^ change);
  };
}

constexpr const char* kDisagree = "is not a zip file or is damaged (local header differs from its central record)";

const Shape kRefused[] = {
    {"DataDescriptorFlagOnlyInTheLocalHeader", InFirstLocalHeader(6, 0x0008), kDisagree},
    {"Utf8FlagOnlyInTheLocalHeader", InFirstLocalHeader(6, 0x0800), kDisagree},
    {"EncryptedFlagOnlyInTheLocalHeader", InFirstLocalHeader(6, 0x0001), kDisagree},
    {"OtherMethodInTheLocalHeader", InFirstLocalHeader(8, 0x0008), kDisagree},
    {"OtherSizeInTheLocalHeader", InFirstLocalHeader(22, 0x0001), kDisagree},
    {"OtherNameInTheLocalHeader", [](std::string& zip) { zip.at(FindRecords(zip).local.front() + 30) ^= 0x20; },
     kDisagree},
    {"DataDescriptorFlagOnlyInTheCentralRecord",
     [](std::string& zip) {
       const std::size_t at = FindRecords(zip).central.front() + 8;
       Set16(zip, at, Get16(zip, at) | 0x0008);
     },
     kDisagree},
    {"TwoRecordsOfOneEntry",
     [](std::string& zip) {
       const Records records = FindRecords(zip);
       zip.replace(records.central.back() + 42, 4, zip, records.central.front() + 42, 4);
     },
     "is not a zip file or is damaged (entries overlap)"},
    {"JunkAfterTheEndHoldingAnEndSignature", [](std::string& zip) { zip += std::string("junk PK\x05\x06 junk", 15); },
     "is ambiguous"},
};

INSTANTIATE_TEST_SUITE_P(Shapes, pkzip_refused_shapes, testing::ValuesIn(kRefused), testing_support::CaseName());

}  // namespace
}  // namespace pkzip_test
