#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/shared_directory.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::MakeDir;
using testing_support::ScratchDir;

constexpr uid_t kNobody = 65534;

// Who owns the directory and the link, and whether the link may be followed by root.
struct LinkCase {
  const char* name;
  mode_t directory_mode;
  uid_t directory_owner;
  uid_t link_owner;
  bool is_link;
  bool followed;
};

void PrintTo(const LinkCase& link_case, std::ostream* out) { *out << link_case.name; }

class MayFollowLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(MayFollowLinkTest, FollowsOnlyLinksOfTheUserOrTheDirectoryOwnerInSharedDirectories) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link or a directory to another user needs root (chown)";
  const LinkCase& link_case = GetParam();
  ScratchDir scratch;
  testing_support::WriteBytes("target", "mine");
  MakeDir("shared", link_case.directory_mode);
  ASSERT_EQ(chown("shared", link_case.directory_owner, link_case.directory_owner), 0);
  ASSERT_EQ(chmod("shared", link_case.directory_mode), 0);
  if (link_case.is_link) {
    ASSERT_EQ(symlink("../target", "shared/entry"), 0);
  } else {
    testing_support::WriteBytes("shared/entry", "plain");
  }
  ASSERT_EQ(lchown("shared/entry", link_case.link_owner, link_case.link_owner), 0);

  EXPECT_EQ(os::MayFollowLink("shared/entry"), link_case.followed);
  EXPECT_EQ(os::MayFollowLink(scratch.path() + "/shared/entry"), link_case.followed);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, MayFollowLinkTest,
    testing::Values(LinkCase{"OthersLinkInStickyOpenDirectory", 01777, 0, kNobody, true, false},
                    LinkCase{"OwnLinkInStickyOpenDirectory", 01777, 0, 0, true, true},
                    LinkCase{"DirectoryOwnersLinkInStickyOpenDirectory", 01777, kNobody, kNobody, true, true},
                    LinkCase{"OthersLinkInOpenDirectoryWithoutStickyBit", 0777, 0, kNobody, true, true},
                    LinkCase{"OthersLinkInStickyGroupDirectory", 01775, 0, kNobody, true, true},
                    LinkCase{"OthersFileInStickyOpenDirectory", 01777, 0, kNobody, false, true}),
    testing_support::CaseName());

TEST(MayFollowLink, AnswersYesForAMissingEntry) {
  ScratchDir scratch;
  EXPECT_TRUE(os::MayFollowLink("no-such-entry"));
}

}  // namespace
