#include <gtest/gtest.h>

#include <string>

#include "support/talvo_tmux.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TmuxSession;

// Configure Program in the real program: F10 writes TALVO.CFG, Esc leaves it alone.
// HOME and PATH point into a scratch directory, so no other TALVO.CFG is found.
// Its paths are typed into the 40-character fields.
class ConfigScreenEndToEnd : public testing_support::TalvoInTmux {
 protected:
  ConfigScreenEndToEnd() : TalvoInTmux(testing_support::kShortPathParent) {
    testing_support::MakeDir("prog");
    prog_ = scratch_.path() + "/prog";
  }

  Options StartOptions() const {
    Options options;
    options.working_dir = prog_;
    return options;
  }

  bool FileHolds(const std::string& bytes) const { return ReadBytes(prog_ + "/TALVO.CFG") == bytes; }

  std::string prog_;
};

TEST_F(ConfigScreenEndToEnd, F10SavesTheFourLinesAndEscLeavesTheFileAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Start(StartOptions()));
  TmuxSession& tmux = *tmux_;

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
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
  EXPECT_TRUE(FileHolds(saved));
}

// A path typed with a non-ASCII letter names the directory as the file system
// spells it (UTF-8) and is shown with that letter.
TEST_F(ConfigScreenEndToEnd, TypedNonAsciiPathIsSavedInThatDirectory) {
  const std::string dir = scratch_.path() + "/caf\xC3\xA9";
  testing_support::MakeDir(dir);
  ASSERT_NO_FATAL_FAILURE(Start(StartOptions()));
  TmuxSession& tmux = *tmux_;

  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText("Enter TALVO.EXE Path, 40 chars Max"));
  tmux.SendKeys({"-l", dir});
  ASSERT_TRUE(tmux.WaitForText("caf\xC3\xA9\xC2\xB7"));
  tmux.SendKeys({"F10"});
  const std::string saved = dir + "\r\n\r\n\r\n\r\n";
  ASSERT_TRUE(tmux.WaitFor([&] { return ReadBytes(dir + "/TALVO.CFG") == saved; })) << ReadBytes(dir + "/TALVO.CFG");
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));
  tmux.SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

}  // namespace
