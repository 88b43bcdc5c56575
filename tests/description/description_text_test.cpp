#include "description/description_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "job/processing_options.h"
#include "support/child_process.h"
#include "support/failing_files.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::Listing;
using testing_support::MakeDir;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

using Lines = std::vector<std::string>;

// Ten lines: the given ones, then empty lines.
Lines Padded(Lines lines) {
  lines.resize(talvo::kDescriptionLines);
  return lines;
}

class DescriptionTextTest : public ::testing::Test {
 protected:
  Lines Description() const { return Lines(DescriptionText.begin(), DescriptionText.end()); }
  void SetDescription(const Lines& lines) {
    for (std::size_t i = 0; i < DescriptionText.size(); ++i) DescriptionText[i] = i < lines.size() ? lines[i] : "";
  }

  testing_support::ScratchDir dir;
  os::FileSystem files;
  talvo::DescriptionLines DescriptionText;
};

TEST_F(DescriptionTextTest, PresetPutsThePromptIntoLineOneOnly) {
  SetDescription({"old 1", "old 2", "", "old 4"});
  talvo::PresetDescription(DescriptionText);
  EXPECT_EQ(Description(), Padded({"Compose your FILE_ID.DIZ/DESC.SDI text here.", "old 2", "", "old 4"}));
}

// The same bytes read from FILE_ID.DIZ and from memory (an archive's member) give
// the same ten lines; the memory reader also tells what the rules left out.
TEST_F(DescriptionTextTest, LoadReplacesAllTenLinesByTheTextRules) {
  const std::string line60 = std::string(45, 'a') + std::string(15, 'b');
  Lines twelve;
  std::string twelve_bytes;
  for (int i = 1; i <= 12; ++i) twelve_bytes += "line " + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 10; ++i) twelve.push_back("line " + std::to_string(i));
  std::string ten_bytes;
  for (int i = 1; i <= 10; ++i) ten_bytes += "line " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
    std::vector<int> cut_lines = {};
    int lines_left_out = 0;
  } cases[] = {
      {"three lines", "one\r\ntwo\r\nthree\r\n", Padded({"one", "two", "three"})},
      {"twelve lines", twelve_bytes, twelve, {}, 2},
      {"a 60-character line", line60 + "\r\nnext\r\n", Padded({line60.substr(0, 45), "next"}), {1}},
      {"first line empty", "\r\nsecond\r\n", Padded({"", "second"})},
      {"Ctrl-Z after the second line", "one\r\ntwo\r\n\x1athree\r\nfour\r\n", Padded({"one", "two"})},
      {"LF-only ends", "short\nlines\n", Padded({"short\nlines\n"})},
      {"LF-only, longer than a line",
       std::string(40, 'x') + "\nyyyyyyyyyy\n",
       Padded({std::string(40, 'x') + "\nyyyy"}),
       {1}},
      {"tabs, controls and high bytes kept", "\tA\x01\x82\xdb\r\n", Padded({"\tA\x01\x82\xdb"})},
      {"empty file", "", Padded({})},
      // What is left out, and what is not: a line of exactly 45, a last line without
      // its line end, empty lines after the tenth, a Ctrl-Z before more lines.
      {"45 characters fit",
       std::string(45, 'c') + "\r\n" + std::string(46, 'd'),
       Padded({std::string(45, 'c'), std::string(45, 'd')}),
       {2}},
      {"CR alone ends a line", "one\rtwo\r", Padded({"one", "two"})},
      {"empty lines after the tenth", ten_bytes + "\r\n\r\n", twelve},
      {"text after an empty eleventh line", ten_bytes + "\r\n\r\nlast\r\n", twelve, {}, 3},
      {"Ctrl-Z after the tenth line", ten_bytes + "\x1aSAUCE00 and more\r\n", twelve},
      {"spaces are text", ten_bytes + "   \r\n", twelve, {}, 1},
      {"lines cut here and there",
       line60 + "\r\nok\r\n" + line60 + "\r\n" + line60 + "\r\n",
       Padded({line60.substr(0, 45), "ok", line60.substr(0, 45), line60.substr(0, 45)}),
       {1, 3, 4}},
  };
  for (const Case& c : cases) {
    WriteBytes("FILE_ID.DIZ", c.bytes);
    SetDescription({"prompt", "old 2", "old 3"});
    talvo::LoadExistingDescription(files, DescriptionText);
    EXPECT_EQ(Description(), c.lines) << c.name;
    talvo::LoadedDescription loaded = talvo::LoadDescriptionText(c.bytes);
    EXPECT_EQ(Lines(loaded.lines.begin(), loaded.lines.end()), c.lines) << c.name;
    EXPECT_EQ(loaded.cut_lines, c.cut_lines) << c.name;
    EXPECT_EQ(loaded.lines_left_out, c.lines_left_out) << c.name;
  }
}

TEST_F(DescriptionTextTest, LoadTakesFileIdDizFirstThenDescSdiElseNothing) {
  struct Case {
    const char* name;
    const char* diz;
    const char* sdi;
    Lines lines;
  } cases[] = {
      {"neither", nullptr, nullptr, Padded({"prompt", "kept"})},
      {"both", "from diz\r\n", "from sdi\r\n", Padded({"from diz"})},
      {"only DESC.SDI", nullptr, "from sdi\r\n", Padded({"from sdi"})},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("FILE_ID.DIZ");
    std::filesystem::remove("DESC.SDI");
    if (c.diz) WriteBytes("FILE_ID.DIZ", c.diz);
    if (c.sdi) WriteBytes("DESC.SDI", c.sdi);
    SetDescription({"prompt", "kept"});
    talvo::LoadExistingDescription(files, DescriptionText);
    EXPECT_EQ(Description(), c.lines) << c.name;
  }
}

TEST_F(DescriptionTextTest, ReadOnlyFileIsFoundAndRead) {
  WriteBytes("FILE_ID.DIZ", "read only\r\n");
  ::chmod("FILE_ID.DIZ", 0444);
  int result = testing_support::RunUnprivileged([this] {
    talvo::LoadExistingDescription(files, DescriptionText);
    return DescriptionText[0] == "read only" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(DescriptionTextTest, WritesNonEmptyLinesEachWithCrLf) {
  struct Case {
    const char* name;
    Lines lines;
    std::string bytes;
  } cases[] = {
      {"sparse lines", {"A", "", "B"}, "A\r\nB\r\n"},
      {"all empty", {}, ""},
      {"trailing spaces kept", {std::string(40, 'x') + "     "}, std::string(40, 'x') + "     \r\n"},
      {"raw bytes", {"\t\x82\xdb"}, "\t\x82\xdb\r\n"},
      {"last line only", Padded({"", "", "", "", "", "", "", "", "", "ten"}), "ten\r\n"},
  };
  for (const Case& c : cases) {
    SetDescription(c.lines);
    talvo::WriteDescriptionFile(files, DescriptionText, "FILE_ID.DIZ");
    EXPECT_EQ(ReadBytes("FILE_ID.DIZ"), c.bytes) << c.name;
  }
}

TEST_F(DescriptionTextTest, SavingOverALongerFileLeavesOnlyTheNewLines) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "old line\r\n";
  WriteBytes("FILE_ID.DIZ", ten);
  SetDescription({"new 1", "new 2"});
  talvo::WriteDescriptionFile(files, DescriptionText, "FILE_ID.DIZ");
  EXPECT_EQ(ReadBytes("FILE_ID.DIZ"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(Listing("."), Lines{"FILE_ID.DIZ"});
}

TEST_F(DescriptionTextTest, SaveWritesTheChosenFormats) {
  struct Case {
    bool diz, sdi;
    Lines files;
  } cases[] = {
      {false, false, {"FILE_ID.DIZ"}},
      {true, false, {"FILE_ID.DIZ"}},
      {false, true, {"DESC.SDI"}},
      {true, true, {"DESC.SDI", "FILE_ID.DIZ"}},
  };
  SetDescription({"A", "", "B"});
  for (const Case& c : cases) {
    std::filesystem::remove("FILE_ID.DIZ");
    std::filesystem::remove("DESC.SDI");
    talvo::SaveDescription(files, DescriptionText, {.MakeDiz = c.diz, .MakeSdi = c.sdi});
    EXPECT_EQ(Listing("."), c.files) << c.diz << c.sdi;
    for (const std::string& file : c.files) EXPECT_EQ(ReadBytes(file), "A\r\nB\r\n");
  }
}

using DescriptionTextDeathTest = DescriptionTextTest;

// A shared upload directory (mode 1777 unless asked) with FILE_ID.DIZ a link to a
// file outside it.
class SharedDirectoryDescriptionTest : public DescriptionTextTest {
 protected:
  // The link belongs to the user, or to "nobody" (false: that takes root).
  bool PlantLink(bool of_another_user, mode_t mode = 01777) {
    WriteBytes("target", "the target\r\n");
    MakeDir("shared", mode);
    std::filesystem::current_path("shared");
    std::filesystem::create_symlink("../target", "FILE_ID.DIZ");
    return !of_another_user || (::geteuid() == 0 && ::lchown("FILE_ID.DIZ", 65534, 65534) == 0);
  }
};

// Whoever may write the directory may have put the link there, sticky bit or not.
TEST_F(SharedDirectoryDescriptionTest, AnotherUsersLinkIsNeitherLoadedNorSavedThrough) {
  for (mode_t mode : {mode_t{01777}, mode_t{0777}, mode_t{0775}}) {
    SCOPED_TRACE(mode);
    if (!PlantLink(true, mode)) GTEST_SKIP() << "planting a link of another user needs root";
    WriteBytes("DESC.SDI", "from sdi\r\n");
    SetDescription({"prompt"});
    talvo::LoadExistingDescription(files, DescriptionText);
    EXPECT_EQ(Description(), Padded({"from sdi"}));
    SetDescription({"new text"});
    EXPECT_EXIT(talvo::WriteDescriptionFile(files, DescriptionText, "FILE_ID.DIZ"), ::testing::ExitedWithCode(5),
                "^Runtime error 5: cannot create FILE_ID\\.DIZ \\(Owned by another user in a directory others may "
                "write\\)\nnew text\n$");
    EXPECT_EQ(ReadBytes("../target"), "the target\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink("FILE_ID.DIZ"));
    EXPECT_EQ(Listing("."), (Lines{"DESC.SDI", "FILE_ID.DIZ"}));
    std::filesystem::current_path("..");
    std::filesystem::remove_all("shared");
  }
}

TEST_F(SharedDirectoryDescriptionTest, TheUsersOwnLinkIsFollowed) {
  ASSERT_TRUE(PlantLink(false));
  SetDescription({"prompt"});
  talvo::LoadExistingDescription(files, DescriptionText);
  EXPECT_EQ(Description(), Padded({"the target"}));
  SetDescription({"new text"});
  talvo::WriteDescriptionFile(files, DescriptionText, "FILE_ID.DIZ");
  EXPECT_EQ(ReadBytes("../target"), "new text\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink("FILE_ID.DIZ"));
}

TEST_F(DescriptionTextDeathTest, SavingInARemovedCurrentDirectoryReportsAMissingPath) {
  MakeDir("gone");
  SetDescription({"Line"});
  EXPECT_EXIT(
      {
        std::filesystem::current_path("gone");
        std::filesystem::remove("../gone");
        talvo::WriteDescriptionFile(files, DescriptionText, "FILE_ID.DIZ");
      },
      ::testing::ExitedWithCode(3),
      "^Runtime error 3: cannot create FILE_ID\\.DIZ \\(No such file or directory\\)\nLine\n$");
}

TEST_F(DescriptionTextDeathTest, UnreadableFileEndsTheProgram) {
  WriteBytes("FILE_ID.DIZ", "secret\r\n");
  ::chmod("FILE_ID.DIZ", 0);
  EXPECT_EXIT(
      {
        testing_support::DropPrivileges();
        talvo::LoadExistingDescription(files, DescriptionText);
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5: cannot open FILE_ID\\.DIZ \\(Permission denied\\)\n$");
}

TEST_F(DescriptionTextDeathTest, WriteFailuresReportThenRescueTheLines) {
  MakeDir("dir");
  MakeDir("dir/FILE_ID.DIZ");
  MakeDir("ro");
  WriteBytes("ro/FILE_ID.DIZ", "old\r\n");
  ::chmod("ro/FILE_ID.DIZ", 0444);
  MakeDir("full");
  WriteBytes("full/FILE_ID.DIZ", "old\r\n");
  struct Case {
    const char* name;
    const char* dir;
    bool unprivileged;
    bool disk_full;
    int code;
    const char* report;
  } cases[] = {
      {"read-only file", "ro", true, false, 5, "cannot create FILE_ID\\.DIZ \\(Permission denied\\)"},
      {"directory of that name", "dir", false, false, 5, "cannot create FILE_ID\\.DIZ \\(Is a directory\\)"},
      {"disk full", "full", false, true, 101, "cannot write FILE_ID\\.DIZ \\(No space left on device\\)"},
  };
  SetDescription({"First line", "", "Third line"});
  for (const Case& c : cases) {
    std::string expected = "^Runtime error " + std::to_string(c.code) + ": " + c.report + "\nFirst line\nThird line\n$";
    EXPECT_EXIT(
        {
          std::filesystem::current_path(c.dir);
          if (c.unprivileged) testing_support::DropPrivileges();
          std::optional<testing_support::FailingFiles> full;
          if (c.disk_full) full.emplace(testing_support::FailingFiles::kWrite, ENOSPC);
          talvo::SaveDescription(full ? *full : files, DescriptionText, {});
        },
        ::testing::ExitedWithCode(c.code), expected)
        << c.name;
  }
  EXPECT_EQ(ReadBytes("ro/FILE_ID.DIZ"), "old\r\n");
  EXPECT_EQ(ReadBytes("full/FILE_ID.DIZ"), "old\r\n");
  EXPECT_EQ(Listing("full"), Lines{"FILE_ID.DIZ"});
}

}  // namespace
