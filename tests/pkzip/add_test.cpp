#include <gtest/gtest.h>

#include <filesystem>

#include "pkzip_fixture.h"

namespace pkzip_test {
namespace {

using Entries = std::map<std::string, std::string>;
// Lower-case suite names keep "pkzip" in every test name (ctest -R pkzip).
using pkzip_add = PkzipTest;

bool Has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

TEST_F(pkzip_add, CreatesArchiveNamedWithZipExtensionAndAddsUpperCaseBareName) {
  std::filesystem::create_directory(Path("in"));
  WriteFile("in/file_id.diz", "My upload, my upload, my upload\r\n");
  const std::string time = SetMtime("in/file_id.diz", 2021, 3, 4, 5, 6);

  const ChildResult run = Pkzip({"-a", Path("UPLOAD"), "in/file_id.diz"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "PKZIP.EXE")) << run.output;
  EXPECT_TRUE(Has(run.output, "Creating ZIP: " + Path("UPLOAD.ZIP"))) << run.output;
  EXPECT_TRUE(Has(run.output, "  Adding: FILE_ID.DIZ  Deflating (")) << run.output;
  EXPECT_EQ(Listing("UPLOAD.ZIP"), (Entries{{"FILE_ID.DIZ", time}}));
  ExpectAddedEntry("UPLOAD.ZIP", "FILE_ID.DIZ", "My upload, my upload, my upload\r\n");
  ExpectTestsOk("UPLOAD.ZIP");
}

// A file dated after 2038, past what a 32-bit time_t holds, is added with its date
// (a DOS date reaches 2107).
TEST_F(pkzip_add, KeepsTheDateOfAFileFromAfter2038) {
  WriteFile("FILE_ID.DIZ", "From the future\r\n");
  const std::string time = SetMtime("FILE_ID.DIZ", 2040, 2, 29, 23, 58);

  const ChildResult run = Pkzip({"-a", Path("LATER.ZIP"), "FILE_ID.DIZ"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(time, "2040-02-29 23:58");
  EXPECT_EQ(Listing("LATER.ZIP"), (Entries{{"FILE_ID.DIZ", time}}));
  ExpectTestsOk("LATER.ZIP");
}

TEST_F(pkzip_add, AddsFilesToArchiveMadeByZip) {
  WriteFile("readme.txt", "read me\n");
  const std::string readme_time = SetMtime("readme.txt", 2019, 1, 2, 3, 4);
  MakeZip("OLD.ZIP", {"readme.txt"});
  WriteFile("FILE_ID.DIZ", "short\r\n");
  WriteFile("DESC.SDI", "description\r\n");
  const std::string diz_time = SetMtime("FILE_ID.DIZ", 2022, 7, 8, 9, 10);
  const std::string sdi_time = SetMtime("DESC.SDI", 2022, 7, 8, 9, 12);

  const ChildResult run = Pkzip({"-a", Path("OLD.ZIP"), "FILE_ID.DIZ", "DESC.SDI"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "Updating ZIP: " + Path("OLD.ZIP"))) << run.output;
  EXPECT_TRUE(Has(run.output, "  Adding: DESC.SDI  ")) << run.output;
  EXPECT_EQ(Listing("OLD.ZIP"),
            (Entries{{"readme.txt", readme_time}, {"FILE_ID.DIZ", diz_time}, {"DESC.SDI", sdi_time}}));
  EXPECT_EQ(Tool({"unzip", "-p", "OLD.ZIP", "readme.txt"}).output, "read me\n");
  ExpectAddedEntry("OLD.ZIP", "FILE_ID.DIZ", "short\r\n");
  ExpectAddedEntry("OLD.ZIP", "DESC.SDI", "description\r\n");
  ExpectTestsOk("OLD.ZIP");
}

// The old entry carries Info-ZIP's extra timestamp, which would outrank the new DOS time
// if it survived.
TEST_F(pkzip_add, ReplacesEntryWhoseNameDiffersInCase) {
  WriteFile("file_id.diz", "old description\r\n");
  SetMtime("file_id.diz", 2001, 1, 1, 1, 1);
  MakeZip("OLD.ZIP", {"file_id.diz"});
  std::filesystem::create_directory(Path("new"));
  WriteFile("new/File_Id.Diz", "new description\r\n");
  const std::string new_time = SetMtime("new/File_Id.Diz", 2023, 5, 6, 7, 8);

  const ChildResult run = Pkzip({"-a", Path("OLD.ZIP"), Path("new/File_Id.Diz")});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "Updating: FILE_ID.DIZ")) << run.output;
  EXPECT_EQ(Listing("OLD.ZIP"), (Entries{{"FILE_ID.DIZ", new_time}}));
  ExpectAddedEntry("OLD.ZIP", "FILE_ID.DIZ", "new description\r\n");
  EXPECT_FALSE(Has(Tool({"zipinfo", "-v", "OLD.ZIP"}).output, "UT extra field"));
  ExpectTestsOk("OLD.ZIP");
}

TEST_F(pkzip_add, TakesOptionsInAnyPositionCaseAndCombination) {
  struct Spelling {
    std::vector<std::string> args;  // "ARC" stands for the archive
    bool verify;
  };
  const Spelling spellings[] = {
      {{"-a", "-!", "ARC", "FILE_ID.DIZ"}, true}, {{"-A!", "ARC", "FILE_ID.DIZ"}, true},
      {{"ARC", "FILE_ID.DIZ", "-!a"}, true},      {{"ARC", "-a", "FILE_ID.DIZ"}, false},
      {{"-aA", "ARC", "FILE_ID.DIZ"}, false},
  };
  WriteFile("FILE_ID.DIZ", "text\r\n");
  int number = 0;
  for (const Spelling& spelling : spellings) {
    const std::string archive = Path("S" + std::to_string(++number) + ".ZIP");
    std::vector<std::string> args = spelling.args;
    for (std::string& arg : args)
      if (arg == "ARC") arg = archive;
    SCOPED_TRACE(testing::PrintToString(spelling.args));

    const ChildResult run = Pkzip(args);

    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(Has(run.output, "this archiver writes no authenticity verification"), spelling.verify) << run.output;
    EXPECT_EQ(Listing(archive).count("FILE_ID.DIZ"), 1u);
  }
}

TEST_F(pkzip_add, TakesNamesWithShellCharactersLiterally) {
  const std::string file = "a b;$(touch pwned)'\".diz";
  const std::string archive = "my `x` $(touch pwned); 'up load'.zip";
  WriteFile(file, "quoted\r\n");

  const ChildResult run = Pkzip({"-a", Path(archive), file});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectAddedEntry(archive, "A B;$(TOUCH PWNED)'\".DIZ", "quoted\r\n");
  EXPECT_FALSE(std::filesystem::exists(Path("pwned")));
}

}  // namespace
}  // namespace pkzip_test
