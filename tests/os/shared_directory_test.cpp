#include "os/shared_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::MakeDir;
using testing_support::WriteBytes;

constexpr uid_t kOther = 65534;  // "nobody"

// One directory of the given mode and owner, holding `entry` of the given owner:
// a link when `link`, otherwise a regular file.
struct Layout {
  const char* name;
  mode_t dir_mode;
  bool dir_of_other;
  bool link;
  bool entry_of_other;
  bool may_follow;
  bool trusted;
};

class SharedDirectoryTest : public ::testing::Test {
 protected:
  // Builds the layout in a fresh directory; the entry's path, or empty when the
  // owners asked for need root (as root, "nobody" is the other user).
  std::string Build(const Layout& c) {
    const std::string dir = std::string("d") + std::to_string(++count_);
    MakeDir(dir, c.dir_mode);
    const std::string entry = dir + "/FILE_ID.DIZ";
    WriteBytes("target", "text");
    if (c.link) ::symlink("../target", entry.c_str());
    else WriteBytes(entry, "text");
    const bool other_needed = c.entry_of_other || c.dir_of_other;
    if (other_needed && ::geteuid() != 0) return {};  // only root can give an entry away
    if (c.entry_of_other && ::lchown(entry.c_str(), kOther, kOther) != 0) return {};
    if (c.dir_of_other && ::chown(dir.c_str(), kOther, kOther) != 0) return {};
    ::chmod(dir.c_str(), c.dir_mode);
    return entry;
  }

  testing_support::ScratchDir scratch_;
  int count_ = 0;
};

TEST_F(SharedDirectoryTest, LinksAndFilesInSharedDirectories) {
  const Layout cases[] = {
      // name, dir mode, dir of other, link, entry of other, may follow, trusted
      {"own link in a sticky world-writable directory", 01777, false, true, false, true, true},
      {"another user's link there", 01777, false, true, true, false, false},
      {"the directory owner's link there", 01777, true, true, true, true, false},
      {"another user's link in a world-writable directory without the sticky bit", 0777, false, true, true, true,
       false},
      {"another user's link in a sticky directory only its group may write", 01775, false, true, true, true, false},
      {"another user's link in a directory only its owner may write", 0755, false, true, true, true, true},
      {"another user's file in a sticky world-writable directory", 01777, false, false, true, true, false},
      {"another user's file in a directory only its owner may write", 0755, false, false, true, true, true},
      {"own file in a world-writable directory", 0777, false, false, false, true, true},
  };
  for (const Layout& c : cases) {
    const std::string entry = Build(c);
    if (entry.empty()) {
      std::printf("not run without root: %s\n", c.name);
      continue;
    }
    EXPECT_EQ(os::MayFollowLink(entry), c.may_follow) << c.name;
    EXPECT_EQ(os::TrustedEntry(entry), c.trusted) << c.name;
  }
}

TEST_F(SharedDirectoryTest, BareNamesAreLookedAtInTheCurrentDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  MakeDir("shared", 01777);
  ASSERT_EQ(::chdir("shared"), 0);
  WriteBytes("../target", "text");
  ASSERT_EQ(::symlink("../target", "FILE_ID.DIZ"), 0);
  ASSERT_EQ(::lchown("FILE_ID.DIZ", kOther, kOther), 0);
  EXPECT_FALSE(os::MayFollowLink("FILE_ID.DIZ"));
  EXPECT_FALSE(os::TrustedEntry("FILE_ID.DIZ"));
  ASSERT_EQ(::chdir(".."), 0);
}

TEST_F(SharedDirectoryTest, NamesThatAreNotThereMayBeUsed) {
  MakeDir("shared", 01777);
  EXPECT_TRUE(os::MayFollowLink("shared/absent"));
  EXPECT_TRUE(os::TrustedEntry("shared/absent"));
}

TEST_F(SharedDirectoryTest, RootsFilesAreTrustedByEveryone) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of root's needs root to make";
  MakeDir("shared", 01777);
  WriteBytes("shared/TALVO.CFG", "root's\r\n");
  MakeDir("open", 0777);
  WriteBytes("open/TALVO.CFG", "nobody's\r\n");
  ASSERT_EQ(::chown("open/TALVO.CFG", kOther, kOther), 0);
  int result = testing_support::RunUnprivileged([] {
    // Now "nobody" is the user: root's file counts, the own file counts.
    return os::TrustedEntry("shared/TALVO.CFG") && os::TrustedEntry("open/TALVO.CFG") ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
