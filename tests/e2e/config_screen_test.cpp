#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/build_dirs.h"
#include "support/tmux_session.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TmuxSession;

// Configure Program in the real program: F10 writes TALVO.CFG, Esc leaves it alone.
// HOME and PATH point into a scratch directory, so no other TALVO.CFG is found.
class ConfigScreenEndToEnd : public ::testing::Test {
 protected:
  ConfigScreenEndToEnd() {
    testing_support::MakeDir("prog");
    testing_support::MakeDir("empty-path");
    prog_ = scratch_.path() + "/prog";
  }

  TmuxSession::Options Options() const {
    TmuxSession::Options options;
    options.command = testing_support::TalvoProgram();
    options.working_dir = prog_;
    options.env = {{"HOME", scratch_.path()}, {"PATH", scratch_.path() + "/empty-path"}};
    return options;
  }

  bool FileHolds(const std::string& bytes) const {
    return ReadBytes(prog_ + "/TALVO.CFG") == bytes;
  }

  // Its paths are typed into the 40-character fields.
  testing_support::ScratchDir scratch_{testing_support::kShortPathParent};
  std::string prog_;
};

TEST_F(ConfigScreenEndToEnd, F10SavesTheFourLinesAndEscLeavesTheFileAsItWas) {
  TmuxSession tmux(Options());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));

  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText("Configuration Screen"));
  ASSERT_TRUE(tmux.WaitForText("Enter TALVO.EXE Path, 40 chars Max"));
  tmux.SendKeys({"-l", prog_});
  tmux.SendKeys({"F10"});
  const std::string saved = prog_ + "\r\n\r\n\r\n\r\n";
  ASSERT_TRUE(tmux.WaitFor([&] { return FileHolds(saved); })) << ReadBytes(prog_ + "/TALVO.CFG");
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));

  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText("Enter TALVO.EXE Path, 40 chars Max"));
  tmux.SendKeys({"Tab"});
  ASSERT_TRUE(tmux.WaitForText("Enter PKZIP.EXE Path, 40 chars Max"));
  tmux.SendKeys({"-l", "/edited"});
  ASSERT_TRUE(tmux.WaitForText("/edited"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));
  EXPECT_TRUE(FileHolds(saved));

  tmux.SendKeys({"e"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_TRUE(FileHolds(saved));
}

// A path typed with a non-ASCII letter names the directory as the file system
// spells it (UTF-8) and is shown with that letter.
TEST_F(ConfigScreenEndToEnd, TypedNonAsciiPathIsSavedInThatDirectory) {
  const std::string dir = scratch_.path() + "/caf\xC3\xA9";
  testing_support::MakeDir(dir);
  TmuxSession tmux(Options());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));

  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText("Enter TALVO.EXE Path, 40 chars Max"));
  tmux.SendKeys({"-l", dir});
  ASSERT_TRUE(tmux.WaitForText("caf\xC3\xA9\xC2\xB7"));
  tmux.SendKeys({"F10"});
  const std::string saved = dir + "\r\n\r\n\r\n\r\n";
  ASSERT_TRUE(tmux.WaitFor([&] { return ReadBytes(dir + "/TALVO.CFG") == saved; }))
      << ReadBytes(dir + "/TALVO.CFG");
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));
  tmux.SendKeys({"e"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
