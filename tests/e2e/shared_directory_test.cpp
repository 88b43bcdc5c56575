// A job in a shared upload directory (mode 1777 or 0777) where another user has
// planted a FILE_ID.DIZ link or a TALVO.CFG: the planted entries are passed over
// (loading) or refused (saving), the user's own ones still count. Planting as another user takes
// root, which then drops to "nobody" for it with setpriv.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/talvo_tmux.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunCommand;
using testing_support::WriteBytes;

constexpr const char* kNeedsRoot = "planting an entry as another user needs root";

class SharedDirectoryJobTest : public testing_support::TalvoInTmux {
 protected:
  SharedDirectoryJobTest() {
    defaults_ = JobOptions();
    ::chmod(work_.c_str(), 01777);
    target_ = scratch_.path() + "/target.txt";
    WriteBytes(target_, "The target's own text\r\n");
  }

  // Runs argv as "nobody" in the work directory (so that no directory above it needs
  // to be open to that user).
  bool AsNobody(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.insert(argv.end(), command.begin(), command.end());
    fs::path previous = fs::current_path();
    fs::current_path(work_);
    bool done = RunCommand(argv, testing_support::kToolPath).status == 0;
    fs::current_path(previous);
    return done;
  }

  std::string target_;
};

// With the sticky bit or without: whoever may write the directory may have put the
// link there.
TEST_F(SharedDirectoryJobTest, AnotherUsersLinkIsNotLoadedAndSavingThroughItFails) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeArchive();
  for (mode_t mode : {mode_t{01777}, mode_t{0777}}) {
    SCOPED_TRACE(mode == 01777 ? "sticky" : "not sticky");
    ::chmod(work_.c_str(), mode);
    fs::remove(work_ + "/FILE_ID.DIZ");
    ASSERT_TRUE(AsNobody({"ln", "-s", target_, "FILE_ID.DIZ"}));
    Start();
    OpenEditor();
    EXPECT_TRUE(tmux_->WaitForText("Compose your FILE_ID.DIZ/DESC.SDI text here.")) << Screen();
    EXPECT_FALSE(tmux_->WaitForText("The target's own text", 0));
    ComposeAndProcess("Planted link test");
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 5);
    EXPECT_EQ(Recorded("err"),
              "Runtime error 5: cannot create FILE_ID.DIZ (Owned by another user in a directory others may write)\n"
              "Planted link test\n");
    EXPECT_EQ(ReadBytes(target_), "The target's own text\r\n");
    EXPECT_TRUE(fs::is_symlink(work_ + "/FILE_ID.DIZ"));
    EXPECT_EQ(Unzip({"-Z1", archive_}), "readme.txt\n") << "the archiver did not run";
    tmux_.reset();
  }
}

TEST_F(SharedDirectoryJobTest, TheUsersOwnLinkIsLoadedAndSavedThrough) {
  MakeArchive();
  fs::create_symlink(target_, work_ + "/FILE_ID.DIZ");
  Start();
  OpenEditor();
  EXPECT_TRUE(tmux_->WaitForText("The target's own text")) << Screen();
  ComposeAndProcess("Own link test");
  WaitForMainMenu();
  Quit();
  EXPECT_EQ(ReadBytes(target_), "Own link test\r\n");
  EXPECT_TRUE(fs::is_symlink(work_ + "/FILE_ID.DIZ"));
  EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), "Own link test\r\n");
}

// The archiver directory of the settings is a directory that another user made in a
// shared directory, with a PKZIP.EXE of theirs: it does not run, and the line that says
// why stays until a key is pressed.
TEST_F(SharedDirectoryJobTest, AnArchiverBehindAnotherUsersDirectoryIsRefusedAndSaysWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeArchive();
  testing_support::MakeDir(scratch_.path() + "/shared", 0777);
  const std::string mark = scratch_.path() + "/theirs-ran";
  ASSERT_TRUE(AsNobody({"sh", "-c",
                        "mkdir \"$1\" && printf '#!/bin/sh\\ntouch %s\\n' \"$2\" > \"$1/PKZIP.EXE\" && "
                        "chmod 755 \"$1/PKZIP.EXE\"",
                        "sh", scratch_.path() + "/shared/t", mark}));
  Options options = JobOptions();
  options.settings = "../settings\r\n../shared/t\r\nN\r\nN\r\n";
  Start(options);
  OpenEditor();
  ComposeAndProcess("Planted directory test");
  ASSERT_TRUE(tmux_->WaitForText("Press any key to continue . . .")) << Screen();
  // The line, as the terminal wraps it at 80 columns.
  EXPECT_TRUE(tmux_->WaitForText("talvo: cannot start ../shared/t/PKZIP.EXE: Another user's directory or link on i"))
      << Screen();
  EXPECT_TRUE(tmux_->WaitForText("ts path, in a directory others may write")) << Screen();
  tmux_->SendKeys({"x"});
  WaitForMainMenu();
  Quit();
  EXPECT_FALSE(fs::exists(mark)) << "their archiver ran";
  EXPECT_EQ(Unzip({"-Z1", archive_}), "readme.txt\n") << "no archiver ran in its place";
  EXPECT_EQ(ReadBytes(work_ + "/FILE_ID.DIZ"), "Planted directory test\r\n");
}

// A TALVO.CFG whose archiver directory holds a PKZIP.EXE that leaves a mark.
class SharedConfigJobTest : public SharedDirectoryJobTest {
 protected:
  SharedConfigJobTest() : other_pk_(scratch_.path() + "/other-pk"), mark_(scratch_.path() + "/other-ran") {
    testing_support::MakeDir(other_pk_, 0755);
    StandInArchiver(other_pk_, "touch " + testing_support::ShellQuoted(mark_));
    other_config_ = scratch_.path() + "/other.cfg";
    WriteBytes(other_config_, "..\r\n../other-pk\r\nN\r\nN\r\n");
  }

  // Runs a whole job; true when the archiver of the PATH configuration added the
  // description, and no other archiver ran.
  void RunJob() {
    Start();
    OpenEditor();
    ComposeAndProcess("Config test");
    WaitForMainMenu();
    Quit();
  }

  std::string other_pk_, mark_, other_config_;
};

TEST_F(SharedConfigJobTest, AnotherUsersTalvoCfgIsPassedOverForTheOneOnPath) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  struct Case {
    const char* name;
    std::vector<std::string> plant;
  } cases[] = {
      {"a file", {"sh", "-c", "printf '%s\\r\\n' \"$@\" > TALVO.CFG", "sh", "..", "../other-pk", "N", "N"}},
      {"a link", {"ln", "-s", other_config_, "TALVO.CFG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work_ + "/TALVO.CFG");
    MakeArchive();
    ASSERT_TRUE(AsNobody(c.plant));
    RunJob();
    EXPECT_FALSE(fs::exists(mark_)) << "the planted settings' archiver ran";
    EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), "Config test\r\n") << "the shipped archiver ran";
    fs::remove(work_ + "/FILE_ID.DIZ");
    tmux_.reset();
  }
}

TEST_F(SharedConfigJobTest, TheUsersOwnTalvoCfgThereIsFoundFirst) {
  MakeArchive();
  fs::copy_file(other_config_, work_ + "/TALVO.CFG");
  RunJob();
  EXPECT_TRUE(fs::exists(mark_)) << "the archiver of the settings in the work directory ran";
  EXPECT_EQ(Unzip({"-Z1", archive_}), "readme.txt\n");
}

}  // namespace
