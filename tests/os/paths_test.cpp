#include "os/paths.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

TEST(PathsTest, SearchPathSplitsAtColonsKeepingEmptyEntries) {
  struct Case {
    const char* list;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},
      {"/bin", {"/bin"}},
      {"/bin:/usr/bin", {"/bin", "/usr/bin"}},
      {":/bin", {"", "/bin"}},
      {"/bin:", {"/bin", ""}},
      {"/bin::/sbin", {"/bin", "", "/sbin"}},
  };
  for (const Case& c : cases) EXPECT_EQ(os::SplitSearchPath(c.list), c.entries) << c.list;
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
  struct Case {
    std::string path;
    std::string full;
  } cases[] = {
      {"TALVO.CFG", cwd + "/TALVO.CFG"},
      {"./Sub/../MixedCase/Talvo.Cfg", cwd + "/MixedCase/Talvo.Cfg"},
      {"/a/./b/../C.CFG", "/a/C.CFG"},
      {"//a///b/", "/a/b"},
      {"/../..", "/"},
      {"missing/../x", cwd + "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(os::FullPath(c.path), c.full) << c.path;
}

}  // namespace
