#include "os/paths.h"

#include <gtest/gtest.h>

#include "support/case_table.h"
#include "support/scratch_dir.h"

namespace {

TEST(PathsTest, SearchPathSplitsAtColonsKeepingEmptyEntries) {
  const testing_support::TestCase<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"/bin", {"/bin"}},
      {"/bin:/usr/bin", {"/bin", "/usr/bin"}},
      {":/bin", {"", "/bin"}},
      {"/bin:", {"/bin", ""}},
      {"/bin::/sbin", {"/bin", "", "/sbin"}},
  };
  testing_support::ExpectEachRow(cases, os::SplitSearchPath);
}

TEST(PathsTest, InDirectoryInsertsOneSlashOnlyWhereMissing) {
  EXPECT_EQ(os::InDirectory("", "TALVO.CFG"), "TALVO.CFG");
  EXPECT_EQ(os::InDirectory("/opt/talvo", "TALVO.CFG"), "/opt/talvo/TALVO.CFG");
  EXPECT_EQ(os::InDirectory("/opt/talvo/", "TALVO.CFG"), "/opt/talvo/TALVO.CFG");
  EXPECT_EQ(os::InDirectory("/", "TALVO.CFG"), "/TALVO.CFG");
}

TEST(PathsTest, DirectoryAndNameParts) {
  EXPECT_EQ(os::DirectoryPart("FILE_ID.DIZ"), ".");
  EXPECT_EQ(os::DirectoryPart("/TALVO.CFG"), "/");
  EXPECT_EQ(os::DirectoryPart("/opt/talvo//TALVO.CFG"), "/opt/talvo/");
  EXPECT_EQ(os::DirectoryPart("sub/TALVO.CFG"), "sub");
  EXPECT_EQ(os::NamePart("/opt/talvo/TALVO.CFG"), "TALVO.CFG");
  EXPECT_EQ(os::NamePart("FILE_ID.DIZ"), "FILE_ID.DIZ");
}

TEST(PathsTest, FullPathIsAbsoluteWithDotStepsResolvedAndCaseKept) {
  testing_support::ScratchDir dir;
  const std::string& cwd = dir.path();
  EXPECT_EQ(os::CurrentDirectory(), cwd);
  const testing_support::TestCase<std::string> cases[] = {
      {"TALVO.CFG", cwd + "/TALVO.CFG"},
      {"./Sub/../MixedCase/Talvo.Cfg", cwd + "/MixedCase/Talvo.Cfg"},
      {"/a/./b/../C.CFG", "/a/C.CFG"},
      {"//a///b/", "/a/b"},
      {"/../..", "/"},
      {"missing/../x", cwd + "/x"},
  };
  testing_support::ExpectEachRow(cases, os::FullPath);
}

}  // namespace
