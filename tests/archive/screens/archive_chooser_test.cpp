/*
 * Drives the archive chooser and the list under it with scripted keys and clicks, and checks the
 * listing, the drawn cells, the sounds and the chosen name. ListingTest works on the list alone
 * over real directories. ChooserScreenTest runs the whole chooser on an in-memory tree with a
 * fixed path, while ChooserTest runs it on a tree on disk that can change during the run. A test
 * queues its input on the backend first and then calls Run, which plays it and leaves the result
 * in outcome. Snapshots queued among the keys keep the screen as it was at that point.
 */
#include "archive/screens/archive_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "chooser_fixture.h"
#include "os/directory.h"
#include "support/fake_directories.h"
#include "ui/dir_list/dir_list.h"
#include "ui/dir_list/dir_list_entries.h"
#include "ui/keys.h"

namespace {

namespace fs = std::filesystem;
namespace key = ui::key;
using testing_support::kDouble;
using testing_support::kDoubleSides;
using testing_support::PutBox;
using testing_support::PutText;
using testing_support::RowText;
using testing_support::TempTreeTest;

// Gives the names in the listing's present order, so one comparison checks order and content
// together.
std::vector<std::string> Names(const os::Listing& listing) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.size(); ++i) names.emplace_back(listing.name(i));
  return names;
}

// ---- listing real directories ------------------------------------------------

class ListingTest : public TempTreeTest {
 protected:
  // Stands before list because members are initialised in this order and list is constructed with
  // it.
  os::SystemDirectories directories;
  ui::DirList list{directories, "*.ZIP", ui::WindowLook{}, ui::DirListColours{}};
};

TEST_F(ListingTest, SubdirectoriesAndArchivesRunFromZToAWithDotDotLast) {
  // A hidden directory such as .git is left out, though the hidden archive .secret.zip is not.
  for (const char* dir : {"alpha", "Zeta", ".git"}) MakeDir(dir);
  // The mask ignores case, so c.Zip matches; zip has no dot and does not.
  for (const char* file : {"B.ZIP", "a.zip", ".secret.zip", "notes.txt", "c.Zip", "zip"}) MakeFile(file);
  fs::create_directory_symlink(Path("alpha"), Path("link"));
  list.ReadCurrentDirectory();
  list.SortByName();
  EXPECT_EQ(list.directory(), root_.string() + "/");
  // Names go by byte value from high to low, files and directories mixed: a.zip (0x61) comes
  // before Zeta (0x5A). The link to alpha is listed like a directory.
  EXPECT_EQ(Names(list.entries()),
            (std::vector<std::string>{"link", "c.Zip", "alpha", "a.zip", "Zeta", "B.ZIP", ".secret.zip", ".."}));
  EXPECT_FALSE(list.placeholder());
}

TEST_F(ListingTest, ASubdirectoryWithoutArchivesShowsOnlyDotDot) {
  MakeDir("empty");
  MakeFile("empty/readme.txt");
  // The list reads the process's current directory, so the test moves there instead of passing a
  // path.
  fs::current_path(Path("empty"));
  list.ReadCurrentDirectory();
  EXPECT_EQ(Names(list.entries()), std::vector<std::string>{".."});
  EXPECT_FALSE(list.placeholder());
}

TEST_F(ListingTest, NothingToShowGivesThePlaceholder) {
  MakeDir("doomed");
  fs::current_path(Path("doomed"));
  fs::remove(Path("doomed"));  // a removed directory reads as empty, without ".."
  list.ReadCurrentDirectory();
  EXPECT_TRUE(list.placeholder());
  EXPECT_EQ(Names(list.entries()), std::vector<std::string>{"No Files"});
}

TEST_F(ListingTest, AfterAChangeOfDirectoryTheListingIsInReadingOrder) {
  MakeDir("sub");
  for (const char* name : {"m.zip", "z.zip", "a.zip", "q.zip"}) MakeFile(std::string("sub/") + name);
  for (const char* name : {"d2", "d1", "d3"}) MakeDir(std::string("sub/") + name);
  os::Listing read;
  ASSERT_TRUE(directories.List(Path("sub"), read));
  // The entries as a direct reading gives them: directories first, with ".." but without ".", then
  // the files. The sort made in the starting directory must not be applied to the one entered.
  std::vector<std::string> expected;
  for (const auto& e : read.entries())
    if (e.directory && read.name(e) != ".") expected.emplace_back(read.name(e));
  for (const auto& e : read.entries())
    if (e.regular) expected.emplace_back(read.name(e));

  backend.Key(key::kEnter).Key(key::kEsc);  // "sub" sorts first
  list.ReadCurrentDirectory();
  list.SortByName();
  ASSERT_EQ(list.highlighted_name(), "sub");
  RunScript([&] { list.Run(); });
  EXPECT_EQ(list.directory(), Path("sub") + "/");
  EXPECT_EQ(Names(list.entries()), expected);
}

// ---- the chooser ---------------------------------------------------------------

// The chooser's screen on a made-up directory: /srv/files holding sub, b.zip
// (read-only) and A.ZIP, with the same times and sizes as the real tree below.
class ChooserScreenTest : public testing_support::HeadlessTest {
 protected:
  ChooserScreenTest() {
    setenv("TZ", "UTC", 1);
    tzset();
    using testing_support::Dir;
    using testing_support::File;
    constexpr std::int64_t stamp = testing_support::kFixtureStamp;
    // Dir means the helper from testing_support in this body; the using-declaration hides the
    // member function of the same name.
    directories.dirs["/srv"] = {Dir("."), Dir(".."), Dir("files")};
    // The stamp is 22:13, so ten hours less gives sub 12:13 and 22 hours less gives A.ZIP 00:13 on
    // the same day.
    directories.dirs["/srv/files"] = {Dir("."), Dir(".."), Dir("sub", stamp - 10 * 3600),
                                      File("b.zip", 2048, stamp, true), File("A.ZIP", 123456789, stamp - 22 * 3600)};
    directories.dirs["/srv/files/sub"] = {Dir("."), Dir(".."), File("inner.zip", 10, stamp)};
    directories.cwd = "/srv/files";
  }
  bool Run() {
    return RunScript([this] { outcome = talvo::ArchiveChooser(directories); });
  }
  static std::string Dir() { return "/srv/files/"; }

  testing_support::FakeDirectories directories;
  talvo::ChooserOutcome outcome;
};

// The same names, sizes and times on disk, read through the system's directories, for tests that
// change the tree during a run or look at the current directory. Here b.zip is not read-only.
class ChooserTest : public TempTreeTest {
 protected:
  ChooserTest() {
    MakeDir("sub");
    MakeFile("sub/inner.zip", 10);
    MakeFile("b.zip", 2048, testing_support::kFixtureStamp);
    MakeFile("A.ZIP", 123456789, testing_support::kFixtureStamp - 22 * 3600);  // 00:13
    // Has to follow the making of inner.zip, because creating a file in sub gives the directory a
    // new modification time.
    Stamp("sub", testing_support::kFixtureStamp - 10 * 3600);                  // 12:13
  }
  bool Run() {
    return RunScript([this] { outcome = talvo::ArchiveChooser(directories); });
  }
  std::string Dir() const { return root_.string() + "/"; }

  os::SystemDirectories directories;
  talvo::ChooserOutcome outcome;
};

TEST_F(ChooserScreenTest, ScreenAfterTheTickerCellForCell) {
  backend.Snapshot().Key(key::kEsc);
  ASSERT_TRUE(Run());
  ui::CellScreen expected;
  expected.FillAll(178, 15);
  PutBox(expected, 17, 3, 63, 6, 2, kDouble);
  PutText(expected, 19, 4, 15, "Choose The ZIP File in Which To Insert Your");
  PutText(expected, 26, 5, 15, "FILE_ID.DIZ Description File");
  PutBox(expected, 26, 22, 54, 24, 10, kDouble);
  PutText(expected, 32, 23, 15, "Press ESC to Quit");
  // The list window, its shadow over the background.
  PutBox(expected, 15, 9, 65, 19, 14, kDoubleSides);
  expected.Fill(16, 10, 64, 18, ' ', 31);
  std::string title = Dir() + "*.ZIP";
  // A long path is cut to 43 cells, the last one the cut mark.
  if (title.size() > 43) title = title.substr(0, 42) + "\xAF";
  PutText(expected, 16 + (45 - static_cast<int>(title.size())) / 2, 9, 116, title);
  // Sorted: sub, b.zip, A.ZIP, "..".
  PutText(expected, 16, 10, 79, "sub            ");
  PutText(expected, 16, 11, 31, "b.zip          ");
  PutText(expected, 16, 12, 31, "A.ZIP          ");
  PutText(expected, 16, 13, 23, "..             ");
  expected.Fill(16, 17, 64, 17, 196, 14);
  // The message line describes the highlighted entry, sub, and is padded to the 49 cells of
  // columns 16 to 64.
  PutText(expected, 16, 18, 116, "  sub            <DIR> Nov 14,2023 12:13p        ");
  for (int row = 10; row <= 18; ++row)
    expected.PutChar(65, row, static_cast<std::uint8_t>("\x18\x08\xB0\xB0\xB0\xB0\xB0\xB0\x19"[row - 10]), 14);
  // 2 + 46 + 1 characters make the same 49 cells on the bottom frame row.
  PutText(expected, 16, 19, 14, "\x1B\x08" + std::string(46, '\xB0') + "\x1A");
  testing_support::PutShadow(expected, 15, 9, 65, 19);

  // An assertion that ends the test, since the next line indexes the snapshots.
  ASSERT_EQ(backend.snapshots().size(), 1u);
  const auto& frame = backend.snapshots()[0];
  testing_support::ExpectSameScreen(expected, frame.screen);
  EXPECT_EQ(frame.cursor.shape, ui::CursorShape::Hidden);
  EXPECT_TRUE(ui::Pointer().visible == false);
}

TEST_F(ChooserScreenTest, TickerClicksComeBeforeTheList) {
  backend.Key(key::kEsc);
  ASSERT_TRUE(Run());
  // One tick for each character of the two heading lines, spaces included: 43 in the first and 28
  // in the second. At 50 ms each that is 71 * 50 = 3550 ms on the backend's clock, with no time
  // added by the list.
  std::vector<ui::SoundEvent> ticks(43 + 28, {ui::SoundEvent::Kind::Tick, 500, 20});
  EXPECT_EQ(backend.sounds(), ticks);
  EXPECT_EQ(backend.NowMs(), (43u + 28u) * 50u);
  // The cursor is hidden while the list is up, as the screen test shows, and has this shape once
  // the chooser has returned.
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::HalfBlock);
}

TEST_F(ChooserScreenTest, MessageLineForAFileAndForADirectory) {
  backend.Key(key::kDown).Snapshot().Key(key::kDown).Snapshot().Key(key::kDown).Snapshot().Key(key::kEsc);
  ASSERT_TRUE(Run());
  ASSERT_EQ(backend.snapshots().size(), 3u);
  EXPECT_EQ(RowText(backend.snapshots()[0].screen, 18, 16, 64), "  b.zip           2048 Nov 14,2023 10:13p R      ");
  // Too large for bytes here: 123456789 / 1024 is 120563, the remainder dropped. The hour 00 is
  // shown as 12 with an "a".
  EXPECT_EQ(RowText(backend.snapshots()[1].screen, 18, 16, 64), "  A.ZIP        120563K Nov 14,2023 12:13a        ");
  EXPECT_EQ(RowText(backend.snapshots()[2].screen, 18, 16, 64).substr(0, 23), "  ..             <DIR> ");
}

TEST_F(ChooserTest, EveryWayOutSetsTheResultsAndKeepsTheCurrentDirectory) {
  struct Case {
    const char* what;
    std::function<void(testing_support::HookBackend&)> script;
    bool cancelled;
    std::string chosen;  // after the directory
  };
  // A cancelled run still names the highlighted entry. After sub is entered its listing is in
  // reading order with directories first, so ".." is highlighted there: Esc gives "sub/..", and
  // one Down is needed to reach inner.zip.
  const Case cases[] = {
      {"Esc", [](auto& b) { b.Key(key::kEsc); }, true, "sub"},
      {"F10",
       [](auto& b) {
         b.Keys({key::kDown, key::kF10});
       },
       true, "b.zip"},
      {"Enter on a file",
       [](auto& b) {
         b.Keys({key::kDown, key::kDown, key::kEnter});
       },
       false, "A.ZIP"},
      {"click on a file", [](auto& b) { b.Click(20, 11); }, false, "b.zip"},
      {"double click on a file",
       [](auto& b) {
         // Row 12 holds the third entry, A.ZIP, as rows start at 10.
         b.raw.push_back({key::kDoubleClick, 30, 12});
       },
       false, "A.ZIP"},
      {"a file in a subdirectory",
       [](auto& b) {
         b.Keys({key::kEnter, key::kDown, key::kEnter});
       },
       false, "sub/inner.zip"},
      {"Esc in a subdirectory",
       [](auto& b) {
         b.Keys({key::kEnter, key::kEsc});
       },
       true, "sub/.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with the opposite of the expected flag and a wrong name, so a result that was not set
    // fails the checks.
    outcome = {"left from an earlier job", !c.cancelled};
    // Assigned in place: the toolkit holds the address of this member, which stays valid.
    backend = testing_support::HookBackend();
    c.script(backend);
    ASSERT_TRUE(Run());
    EXPECT_EQ(outcome.JobCancelled, c.cancelled);
    EXPECT_EQ(outcome.ArchiveName, Dir() + c.chosen);
    // Holds for the cases that went into sub as well.
    EXPECT_EQ(fs::current_path(), root_);
  }
}

TEST_F(ChooserTest, ADirectoryRemovedAfterListingBeepsAndTheListStays) {
  // Runs when the chooser first waits for input, by which time sub is already listed.
  backend.on_first_wait = [this] { fs::remove_all(Path("sub")); };
  // Enter fails on the vanished sub; the snapshot then shows the old list with sub still
  // highlighted, and Down and Enter go on to choose b.zip.
  backend.Key(key::kEnter).Snapshot().Key(key::kDown).Key(key::kEnter);
  ASSERT_TRUE(Run());
  EXPECT_EQ(backend.bells(), 1);
  const ui::CellScreen& s = backend.snapshots()[0].screen;
  EXPECT_EQ(RowText(s, 10, 16, 30), "sub            ");
  EXPECT_EQ(s.at(16, 10).attr, 79);
  EXPECT_FALSE(outcome.JobCancelled);
  EXPECT_EQ(outcome.ArchiveName, Dir() + "b.zip");
  EXPECT_EQ(fs::current_path(), root_);
}

TEST_F(ChooserTest, TheStartingDirectoryComesBackEvenWhenItWasRenamed) {
  // The process stays in the renamed directory, but a path noted before the rename no longer leads
  // to it. The chosen name must carry the new path too.
  backend.on_first_wait = [this] { fs::rename(root_, root_.string() + "-moved"); };
  backend.Keys({key::kEnter, key::kDown, key::kEnter});
  fs::path moved = root_.string() + "-moved";
  ASSERT_TRUE(Run());
  EXPECT_EQ(fs::current_path(), moved);
  EXPECT_EQ(outcome.ArchiveName, moved.string() + "/sub/inner.zip");
  // Steps out and gives the tree its first name again, so that root_ and scratch_ name an existing
  // directory when the fixture is torn down.
  fs::current_path(previous_);
  fs::rename(moved, root_);
}

TEST_F(ChooserTest, HostileNamesAreChosenWhole) {
  // Names are plain bytes to the file system. These hold terminal sequences, shell characters,
  // more text than a cell shows, invalid UTF-8 and multi-byte characters, and each must come back
  // byte for byte.
  const std::string names[] = {"\x1b]2;PWNED\x07.zip", "\x1b[?1049l.zip",
                               "a b;$(rm -rf x)`.zip", "a-name-much-longer-than-any-cell-of-the-list.zip",
                               "\xff\xfe.zip",         "wide\xe4\xb8\xad\xe6\x96\x87.zip",
                               "\xf0\x9f\x98\x80.zip"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Goes first because fs::remove below throws on a directory that is not empty; from the second
    // name on there is nothing left for it to remove.
    fs::remove_all(Path("sub"));
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove(entry.path());
    MakeFile(name);
    backend = testing_support::HookBackend();
    // With one archive in the directory Enter takes it at once. This holds even for names starting
    // with 0x1B, which is below "." in byte order, because ".." is kept last.
    backend.Key(key::kEnter);
    ASSERT_TRUE(Run());
    EXPECT_EQ(outcome.ArchiveName, Dir() + name);
    EXPECT_FALSE(outcome.JobCancelled);
  }
}

}  // namespace
