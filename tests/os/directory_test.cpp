#include "os/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kStamp = 1700000000;  // 2023-11-14 22:13:20 UTC

// A fresh directory for each test, removed afterwards; the current directory is
// given back.
class DirectoryTest : public ::testing::Test {
 protected:
  mutable os::SystemDirectories directories;
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  void MakeFile(const std::string& name, std::size_t size, mode_t mode = 0644) const {
    std::ofstream(Path(name), std::ios::binary) << std::string(size, 'x');
    chmod(Path(name).c_str(), mode);
    timespec times[2] = {{kStamp, 0}, {kStamp, 0}};
    utimensat(AT_FDCWD, Path(name).c_str(), times, 0);
  }

  std::map<std::string, os::DirectoryEntry> ListByName(const std::string& path) const {
    os::Listing listing;
    EXPECT_TRUE(directories.List(path, listing));
    std::map<std::string, os::DirectoryEntry> by_name;
    for (const auto& entry : listing.entries()) by_name[std::string(listing.name(entry))] = entry;
    return by_name;
  }

  testing_support::ScratchDir scratch_;
  fs::path root_ = scratch_.path();
};

TEST_F(DirectoryTest, ListGivesEveryEntryWithItsAttributes) {
  fs::create_directory(Path("sub"));
  fs::create_directory(Path(".cache"));
  fs::create_directory_symlink(Path("sub"), Path("to-sub"));
  fs::create_symlink(Path("missing"), Path("dangling.zip"));
  MakeFile("a.zip", 5);
  MakeFile(".hidden.zip", 7);
  mkfifo(Path("pipe.zip").c_str(), 0644);
  auto entries = ListByName(root_.string());

  struct Expected {
    std::string name;
    bool directory, regular, hidden;
  };
  const Expected table[] = {
      {"..", true, false, false},    {".", true, false, true},           {"sub", true, false, false},
      {".cache", true, false, true}, {"to-sub", true, false, false},     {"dangling.zip", false, false, false},
      {"a.zip", false, true, false}, {".hidden.zip", false, true, true}, {"pipe.zip", false, false, false},
  };
  EXPECT_EQ(entries.size(), std::size(table));
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(entries.count(e.name));
    const os::DirectoryEntry& got = entries[e.name];
    EXPECT_EQ(got.directory, e.directory);
    EXPECT_EQ(got.regular, e.regular);
    EXPECT_EQ(got.hidden, e.hidden);
  }
}

TEST_F(DirectoryTest, DescribeTellsTimeSizeOfOneEntry) {
  MakeFile("a.zip", 5);
  fs::create_symlink(Path("missing"), Path("dangling.zip"));
  os::EntryInfo info;
  ASSERT_TRUE(directories.Describe(Path("a.zip"), info));
  EXPECT_EQ(info.mtime, kStamp);
  EXPECT_EQ(info.size, 5u);
  EXPECT_FALSE(info.read_only);
  EXPECT_TRUE(directories.Describe(Path("dangling.zip"), info));
  EXPECT_FALSE(directories.Describe(Path("gone.zip"), info));
}

TEST_F(DirectoryTest, SizesAreSixtyFourBit) {
  std::string name = Path("big.zip");
  int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{5} << 32), 0);  // sparse, 20 GiB
  close(fd);
  os::EntryInfo info;
  ASSERT_TRUE(directories.Describe(name, info));
  EXPECT_EQ(info.size, std::uint64_t{5} << 32);
}

// Write access is judged for the real user, so the check runs in a child that
// has given up root.
TEST_F(DirectoryTest, ReadOnlyMeansTheUserMayNotWriteAndNeverADirectory) {
  MakeFile("locked.zip", 1, 0444);
  MakeFile("open.zip", 1, 0666);
  fs::create_directory(Path("closed"));
  chmod(Path("closed").c_str(), 0555);
  chmod(root_.c_str(), 0755);
  int bits = testing_support::RunUnprivileged([&] {
    int found = 0;
    const std::pair<const char*, bool> expected[] = {{"locked.zip", true}, {"open.zip", false}, {"closed", false}};
    for (int i = 0; i < 3; ++i) {
      os::EntryInfo info;
      if (directories.Describe(Path(expected[i].first), info) && info.read_only == expected[i].second) found |= 1 << i;
    }
    return found;
  });
  EXPECT_EQ(bits, 7);
}

TEST_F(DirectoryTest, ListOfAMissingDirectoryFails) {
  os::Listing listing;
  EXPECT_FALSE(directories.List(Path("nowhere"), listing));
  EXPECT_TRUE(listing.empty());
}

TEST(ListingTest, KeepsNamesWholeInOneBlock) {
  os::Listing listing;
  std::string long_name(255, 'n');
  for (const std::string& name : {std::string("a.zip"), long_name, std::string(".."), std::string(".x")})
    ASSERT_TRUE(listing.Add(name, name == "..", name != ".."));
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing.name(1), long_name);
  EXPECT_EQ(listing.name(2), "..");
  EXPECT_FALSE(listing.entries()[2].hidden);
  EXPECT_TRUE(listing.entries()[3].hidden);
  EXPECT_TRUE(listing.entries()[2].directory);
  EXPECT_FALSE(listing.Add(std::string(70000, 'x'), false, true));
  EXPECT_EQ(listing.size(), 4u);
}

TEST_F(DirectoryTest, ChangeAndCurrent) {
  fs::create_directory(Path("sub"));
  os::DirectorySearch& search = directories;
  ASSERT_TRUE(search.Change(Path("sub")));
  EXPECT_EQ(search.Current(), fs::canonical(Path("sub")).string());
  EXPECT_FALSE(search.Change(Path("missing")));
  EXPECT_EQ(search.Current(), fs::canonical(Path("sub")).string());
}

TEST_F(DirectoryTest, KeepCurrentDirectoryComesBackEvenAfterARename) {
  fs::create_directory(Path("start"));
  fs::create_directory(Path("elsewhere"));
  fs::current_path(Path("start"));
  {
    os::KeepCurrentDirectory keep;
    fs::current_path(Path("elsewhere"));
    fs::rename(Path("start"), Path("renamed"));
  }
  EXPECT_EQ(fs::current_path(), fs::canonical(Path("renamed")));
}

TEST(LocalTimeTest, BreaksATimeStampDownInTheLocalZone) {
  setenv("TZ", "UTC", 1);
  tzset();
  os::LocalTime t = os::ToLocalTime(kStamp);
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute}), std::vector<int>({2023, 11, 14, 22, 13}));
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  t = os::ToLocalTime(kStamp);
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute}), std::vector<int>({2023, 11, 15, 7, 13}));
}

}  // namespace
