#include "os/shared_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::kNobody;
using testing_support::MakeDir;
using testing_support::WriteBytes;

constexpr const char* kNeedsRoot = "giving an entry to another user needs root (chown)";

// Whether the walk takes the entry at `path`: it is found, or is not there, and the
// rules refuse nothing on the way.
bool Taken(const std::string& path, bool follow_last_link) {
  return !os::IsRefusal(os::FindByRule(path, follow_last_link).error);
}

// One entry in one directory; "other" is nobody, the other user when the tests run
// as root.
struct TrustCase {
  const char* name;
  bool of_other;      // the entry belongs to the other user, else to the user
  mode_t mode;        // the directory's permission bits, without the sticky bit
  bool sticky;        // the directory's sticky bit
  bool link;          // a symbolic link (to a file outside), else a regular file
  bool dir_of_other;  // the directory belongs to the other user
  bool trusted;       // taken by the walk, followed or not; MayFollowLink too for a link
};

void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class TrustRuleTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(TrustRuleTest, AnotherUsersEntryCountsOnlyWhereNeitherGroupNorOthersMayWrite) {
  const TrustCase& c = GetParam();
  if ((c.of_other || c.dir_of_other) && ::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  testing_support::ScratchDir scratch;
  // Only "dir" is a directory others may write: the scratch directory above it is not.
  ::chmod(scratch.path().c_str(), 0755);
  WriteBytes("target", "text");
  MakeDir("dir");
  if (c.link) {
    ASSERT_EQ(::symlink("../target", "dir/FILE_ID.DIZ"), 0);
  } else {
    WriteBytes("dir/FILE_ID.DIZ", "text");
  }
  if (c.of_other) {
    ASSERT_EQ(::lchown("dir/FILE_ID.DIZ", kNobody, kNobody), 0);
  }
  if (c.dir_of_other) {
    ASSERT_EQ(::chown("dir", kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod("dir", c.mode | (c.sticky ? S_ISVTX : 0)), 0);

  for (const std::string& entry : {std::string("dir/FILE_ID.DIZ"), scratch.path() + "/dir/FILE_ID.DIZ"}) {
    EXPECT_EQ(Taken(entry, false), c.trusted) << entry;
    EXPECT_EQ(Taken(entry, true), c.trusted) << entry;
    EXPECT_EQ(os::MayFollowLink(entry), c.trusted || !c.link) << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, TrustRuleTest,
                         ::testing::Values(
                             // name, of other, mode, sticky, link, dir of other, trusted
                             TrustCase{"OwnFileInWorldWritable", false, 0777, false, false, false, true},
                             TrustCase{"OwnLinkInWorldWritable", false, 0777, false, true, false, true},
                             TrustCase{"OwnLinkInStickyWorldWritable", false, 0777, true, true, false, true},
                             TrustCase{"OthersFileInOwnerOnly", true, 0755, false, false, false, true},
                             TrustCase{"OthersLinkInOwnerOnly", true, 0755, false, true, false, true},
                             TrustCase{"OthersLinkInStickyOwnerOnly", true, 0755, true, true, false, true},
                             TrustCase{"OthersFileInGroupWritable", true, 0775, false, false, false, false},
                             TrustCase{"OthersLinkInGroupWritable", true, 0775, false, true, false, false},
                             TrustCase{"OthersLinkInStickyGroupWritable", true, 0775, true, true, false, false},
                             TrustCase{"OthersLinkInWritableByOthersOnly", true, 0757, false, true, false, false},
                             TrustCase{"OthersFileInWorldWritable", true, 0777, false, false, false, false},
                             TrustCase{"OthersLinkInWorldWritable", true, 0777, false, true, false, false},
                             TrustCase{"OthersFileInStickyWorldWritable", true, 0777, true, false, false, false},
                             TrustCase{"OthersLinkInStickyWorldWritable", true, 0777, true, true, false, false},
                             // The kernel follows the link of a sticky directory's owner; anyone else
                             // who may write there could have put it there as well.
                             TrustCase{"DirectoryOwnersLinkInStickyWorldWritable", true, 0777, true, true, true, false},
                             TrustCase{"DirectoryOwnersLinkInOwnerOnly", true, 0755, false, true, true, true}),
                         testing_support::CaseName());

// A path whose file is planted one or more steps below another user's directory or
// link in a directory that group or others may write ("shared"). Every entry below
// the planted step is the other user's too, in the other user's own directories that
// nobody else may write, so only a walk that checks every step from the root refuses
// it. As root, with nobody as the other user.
struct PlantCase {
  const char* name;
  enum Step { kDirectory, kLink, kOwnDirectory } step;  // what "tools" in "shared" is
  mode_t mode;                                          // shared's, the sticky bit with it
  bool deep;                                            // PKZIP.EXE two directories below "tools", else right in it
  bool refused;
};

void PrintTo(const PlantCase& c, std::ostream* out) { *out << c.name; }

class PlantedPathTest : public ::testing::TestWithParam<PlantCase> {
 protected:
  // Makes shared/tools[/a/b]/PKZIP.EXE as the case says; the path of PKZIP.EXE.
  std::string Plant(const PlantCase& c) {
    ::chmod(scratch_.path().c_str(), 0755);
    MakeDir("shared", c.mode);
    // A directory of the other user's that is fine on its own: nobody else may write
    // the directory that holds it.
    MakeDir("elsewhere", 0755);
    MakeDir("elsewhere/theirs", 0755);
    const std::string tools = c.step == PlantCase::kLink ? "elsewhere/theirs" : "shared/tools";
    if (c.step != PlantCase::kLink) MakeDir(tools, 0755);
    std::string dir = tools;
    if (c.deep) {
      MakeDir(dir + "/a/b", 0755);
      Give(dir + "/a");
      Give(dir + "/a/b");
      dir += "/a/b";
    }
    WriteBytes(dir + "/PKZIP.EXE", "#!/bin/sh\n");
    Give(dir + "/PKZIP.EXE");
    if (c.step != PlantCase::kOwnDirectory) Give(tools);
    if (c.step == PlantCase::kLink) {
      EXPECT_EQ(::symlink(("../" + tools).c_str(), "shared/tools"), 0);
      Give("shared/tools");
    }
    return "shared/tools" + std::string(c.deep ? "/a/b" : "") + "/PKZIP.EXE";
  }

  static void Give(const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path; }

  testing_support::ScratchDir scratch_;
};

TEST_P(PlantedPathTest, WhatLiesBehindAnotherUsersStepInASharedDirectoryIsRefused) {
  const PlantCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  const std::string relative = Plant(c);
  const std::string absolute = scratch_.path() + "/" + relative;
  for (const std::string& path : {relative, absolute}) {
    SCOPED_TRACE(path);
    os::FoundEntry found = os::FindByRule(path, true);
    EXPECT_EQ(found.error, c.refused ? os::kPathNotTrusted : 0);
    EXPECT_EQ(static_cast<bool>(found.entry), !c.refused) << "nothing behind a refused step is opened";
  }
  // From a current directory behind a planted directory, its own names are refused
  // too: the walk checks the current directory and every one above it, as they are.
  // (Behind a link the current directory is where the link led, and that is checked.)
  const bool behind = c.refused && c.step == PlantCase::kDirectory;
  ASSERT_EQ(::chdir(absolute.substr(0, absolute.rfind('/')).c_str()), 0);
  EXPECT_EQ(os::FindByRule("PKZIP.EXE", true).error, behind ? os::kPathNotTrusted : 0);
  EXPECT_EQ(os::FindByRule("absent", true).error, behind ? os::kPathNotTrusted : ENOENT);
  ASSERT_EQ(::chdir(scratch_.path().c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlantedPathTest,
                         ::testing::Values(
                             // name, step, shared's mode, deep, refused
                             PlantCase{"DirectoryInSticky", PlantCase::kDirectory, 01777, false, true},
                             PlantCase{"DirectoryInWorldWritable", PlantCase::kDirectory, 0777, false, true},
                             PlantCase{"DirectoryInGroupWritable", PlantCase::kDirectory, 0775, false, true},
                             PlantCase{"DirectoryDeepInSticky", PlantCase::kDirectory, 01777, true, true},
                             PlantCase{"DirectoryDeepInWorldWritable", PlantCase::kDirectory, 0777, true, true},
                             PlantCase{"DirectoryDeepInGroupWritable", PlantCase::kDirectory, 0775, true, true},
                             PlantCase{"LinkInSticky", PlantCase::kLink, 01777, false, true},
                             PlantCase{"LinkInWorldWritable", PlantCase::kLink, 0777, false, true},
                             PlantCase{"LinkInGroupWritable", PlantCase::kLink, 0775, false, true},
                             PlantCase{"LinkDeepInSticky", PlantCase::kLink, 01777, true, true},
                             PlantCase{"LinkDeepInWorldWritable", PlantCase::kLink, 0777, true, true},
                             PlantCase{"LinkDeepInGroupWritable", PlantCase::kLink, 0775, true, true},
                             // Where only its owner may write "shared", the other user's step is theirs to
                             // keep, and so is everything behind it.
                             PlantCase{"DirectoryInOwnerOnly", PlantCase::kDirectory, 0755, true, false},
                             PlantCase{"LinkInOwnerOnly", PlantCase::kLink, 0755, true, false},
                             // The user's own directory there, however open "shared" is, with the other
                             // user's files in it where only the user may write.
                             PlantCase{"OwnDirectoryInWorldWritable", PlantCase::kOwnDirectory, 0777, false, false},
                             PlantCase{"OwnDirectoryDeepInWorldWritable", PlantCase::kOwnDirectory, 0777, true, false}),
                         testing_support::CaseName());

// In a directory that others may write and that has no sticky bit, anyone may rename
// the user's own directory away and put one of theirs in its place: the walk refuses
// what then stands there. With the sticky bit the user's directory cannot be moved.
TEST(PlantedPath, TheUsersDirectoryRenamedAwayAndReplacedIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  for (mode_t mode : {mode_t{0777}, mode_t{01777}}) {
    SCOPED_TRACE(mode == 0777 ? "not sticky" : "sticky");
    testing_support::ScratchDir scratch;
    ::chmod(scratch.path().c_str(), 0755);
    MakeDir("shared", mode);
    MakeDir("shared/tools", 0755);
    WriteBytes("shared/tools/PKZIP.EXE", "the user's own\n");
    const std::string program = scratch.path() + "/shared/tools/PKZIP.EXE";
    ASSERT_EQ(os::FindByRule(program, true).error, 0);
    const int replaced = testing_support::RunUnprivileged([&] {
      if (std::rename("shared/tools", "shared/old") != 0) return 1;
      MakeDir("shared/tools", 0755);
      WriteBytes("shared/tools/PKZIP.EXE", "theirs\n");
      return 0;
    });
    ASSERT_EQ(replaced, mode == 0777 ? 0 : 1) << "only the sticky bit keeps the directory in its place";
    EXPECT_EQ(os::FindByRule(program, true).error, mode == 0777 ? os::kPathNotTrusted : 0);
  }
}

// What was checked is what is opened: an entry that took the name after the walk is
// not opened in its place.
TEST(PlantedPath, TheEntryThatWasCheckedIsTheOneOpened) {
  testing_support::ScratchDir scratch;
  WriteBytes("TALVO.CFG", "checked\r\n");
  os::FoundEntry found = os::FindByRule("TALVO.CFG", true);
  ASSERT_EQ(found.error, 0);
  ASSERT_EQ(std::rename("TALVO.CFG", "old"), 0);
  WriteBytes("TALVO.CFG", "put in its place\r\n");
  EXPECT_EQ(os::OpenFound(found, O_RDONLY), -1);
  EXPECT_EQ(errno, EAGAIN);
  const int fd = os::OpenFound(found, O_PATH);
  ASSERT_GE(fd, 0) << "the descriptor of the walk still names the checked file";
  struct stat opened {
  }, old{};
  ASSERT_EQ(::fstat(fd, &opened), 0);
  ASSERT_EQ(::stat("old", &old), 0);
  EXPECT_EQ(opened.st_ino, old.st_ino);
  ::close(fd);
}

// Links are followed by the rules, every step of their targets walked the same way,
// up to as many links as the kernel follows.
TEST(PlantedPath, LinksAreWalkedLikeTheRestOfThePath) {
  testing_support::ScratchDir scratch;
  MakeDir("real/dir");
  WriteBytes("real/dir/FILE_ID.DIZ", "text");
  ASSERT_EQ(::symlink("real", "to-real"), 0);
  ASSERT_EQ(::symlink((scratch.path() + "/to-real/dir/FILE_ID.DIZ").c_str(), "absolute"), 0);
  ASSERT_EQ(::symlink("to-real/dir/../dir/./FILE_ID.DIZ", "relative"), 0);
  ASSERT_EQ(::symlink("missing", "dangling"), 0);
  ASSERT_EQ(::symlink("loop", "loop"), 0);
  for (const char* path : {"absolute", "relative", "to-real/dir/FILE_ID.DIZ"}) {
    SCOPED_TRACE(path);
    os::FoundEntry found = os::FindByRule(path, true);
    EXPECT_EQ(found.error, 0);
    EXPECT_EQ(found.name, "FILE_ID.DIZ");
    EXPECT_TRUE(S_ISREG(found.info.st_mode));
    EXPECT_EQ(found.through_link, path != std::string("to-real/dir/FILE_ID.DIZ"));
  }
  os::FoundEntry dangling = os::FindByRule("dangling", true);
  EXPECT_EQ(dangling.error, ENOENT);
  EXPECT_TRUE(dangling.through_link);
  EXPECT_EQ(dangling.name, "missing") << "where the link leads, so a save could make it there";
  EXPECT_EQ(os::FindByRule("loop", true).error, ELOOP);
  os::FoundEntry link = os::FindByRule("dangling", false);
  EXPECT_EQ(link.error, 0);
  EXPECT_TRUE(S_ISLNK(link.info.st_mode));
}

TEST(TrustRule, BareNamesAreLookedAtInTheCurrentDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  testing_support::ScratchDir scratch;
  MakeDir("shared", 0777);
  ASSERT_EQ(::chdir("shared"), 0);
  WriteBytes("../target", "text");
  ASSERT_EQ(::symlink("../target", "FILE_ID.DIZ"), 0);
  ASSERT_EQ(::lchown("FILE_ID.DIZ", kNobody, kNobody), 0);
  EXPECT_FALSE(os::MayFollowLink("FILE_ID.DIZ"));
  EXPECT_FALSE(Taken("FILE_ID.DIZ", false));
  EXPECT_EQ(os::FindByRule("FILE_ID.DIZ", true).error, os::kNotTrusted);
  ASSERT_EQ(::chdir(".."), 0);
}

TEST(TrustRule, NamesThatAreNotThereMayBeUsed) {
  testing_support::ScratchDir scratch;
  MakeDir("shared", 01777);
  EXPECT_TRUE(os::MayFollowLink("shared/absent"));
  os::FoundEntry absent = os::FindByRule("shared/absent", true);
  EXPECT_EQ(absent.error, ENOENT);
  EXPECT_TRUE(absent.dir) << "the directory it would be made in";
  EXPECT_EQ(absent.name, "absent");
  EXPECT_TRUE(os::MayFollowLink("absent"));
  EXPECT_EQ(os::FindByRule("absent", true).error, ENOENT);
}

TEST(TrustRule, RootsFilesAreTrustedByEveryone) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of root's needs root to make";
  testing_support::ScratchDir scratch;
  MakeDir("shared", 01777);
  WriteBytes("shared/TALVO.CFG", "root's\r\n");
  MakeDir("open", 0777);
  WriteBytes("open/TALVO.CFG", "nobody's\r\n");
  ASSERT_EQ(::chown("open/TALVO.CFG", kNobody, kNobody), 0);
  int result = testing_support::RunUnprivileged([] {
    // Now "nobody" is the user: root's file counts, the own file counts.
    return os::FindByRule("shared/TALVO.CFG", true).error == 0 && os::FindByRule("open/TALVO.CFG", true).error == 0 ? 0
                                                                                                                    : 1;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
