#include "os/shared_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::kNobody;
using testing_support::MakeDir;
using testing_support::WriteBytes;

// One entry in one directory; "other" is nobody, the other user when the tests run
// as root.
struct TrustCase {
  const char* name;
  bool of_other;      // the entry belongs to the other user, else to the user
  mode_t mode;        // the directory's permission bits, without the sticky bit
  bool sticky;        // the directory's sticky bit
  bool link;          // a symbolic link (to a file outside), else a regular file
  bool dir_of_other;  // the directory belongs to the other user
  bool trusted;       // TrustedEntry; MayFollowLink too for a link
};

void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class TrustRuleTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(TrustRuleTest, AnotherUsersEntryCountsOnlyWhereNeitherGroupNorOthersMayWrite) {
  const TrustCase& c = GetParam();
  if ((c.of_other || c.dir_of_other) && ::geteuid() != 0) GTEST_SKIP() << "giving an entry away needs root (chown)";
  testing_support::ScratchDir scratch;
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
    EXPECT_EQ(os::TrustedEntry(entry), c.trusted) << entry;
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

TEST(TrustRule, BareNamesAreLookedAtInTheCurrentDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  testing_support::ScratchDir scratch;
  MakeDir("shared", 0777);
  ASSERT_EQ(::chdir("shared"), 0);
  WriteBytes("../target", "text");
  ASSERT_EQ(::symlink("../target", "FILE_ID.DIZ"), 0);
  ASSERT_EQ(::lchown("FILE_ID.DIZ", kNobody, kNobody), 0);
  EXPECT_FALSE(os::MayFollowLink("FILE_ID.DIZ"));
  EXPECT_FALSE(os::TrustedEntry("FILE_ID.DIZ"));
  ASSERT_EQ(::chdir(".."), 0);
}

TEST(TrustRule, NamesThatAreNotThereMayBeUsed) {
  testing_support::ScratchDir scratch;
  MakeDir("shared", 01777);
  EXPECT_TRUE(os::MayFollowLink("shared/absent"));
  EXPECT_TRUE(os::TrustedEntry("shared/absent"));
  EXPECT_TRUE(os::MayFollowLink("absent"));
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
    return os::TrustedEntry("shared/TALVO.CFG") && os::TrustedEntry("open/TALVO.CFG") ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
