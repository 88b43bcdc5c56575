#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/talvo_tmux.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TmuxSession;

// A whole description job in the real program: the user picks TEST.ZIP, types a
// description whose last word wraps and a line of code-page-437 characters, and
// finishes; FILE_ID.DIZ then holds the wrapped lines byte for byte and the archiver
// has added it to the archive.
// TALVO.CFG names the archiver's directory, which must fit in 40 characters.
class EditorEndToEnd : public testing_support::TalvoInTmux {
 protected:
  EditorEndToEnd() : TalvoInTmux(testing_support::kShortPathParent) {
    testing_support::WriteBytes(scratch_.path() + "/readme.txt", "inside the archive\n");
    testing_support::RunCommand({"zip", "-q", "-j", work_ + "/TEST.ZIP", scratch_.path() + "/readme.txt"},
                                testing_support::kToolPath);
  }

  Options StartOptions() const {
    Options options;
    options.settings = work_ + "\r\n" + archiver_ + "\r\nN\r\nN\r\n";
    options.settings_in = work_;
    return options;
  }

  static bool RowStartsWith(const TmuxSession& tmux, int row, const std::string& text) {
    return tmux.WaitFor([&] { return tmux.Cells(row, 18, 62).rfind(text, 0) == 0; });
  }
};

TEST_F(EditorEndToEnd, WrappedLinesAndCodePage437BytesReachFileIdDiz) {
  ASSERT_TRUE(std::filesystem::exists(work_ + "/TEST.ZIP"));
  ASSERT_NO_FATAL_FAILURE(Start(StartOptions()));
  TmuxSession& tmux = *tmux_;
  tmux.SendKeys({"s"});
  ASSERT_TRUE(tmux.WaitForText("*.ZIP"));
  ASSERT_TRUE(tmux.WaitForText("TEST.ZIP"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Enter the FILE_ID.DIZ Text for File"));
  ASSERT_TRUE(RowStartsWith(tmux, 9, "Compose your FILE_ID.DIZ/DESC.SDI text here."));

  tmux.SendKeys({"-N", "44", "DC"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Cells(9, 18, 62) == std::string(45, ' '); }));
  // "wraps" crosses column 45: the 46th character takes the word to line 2.
  tmux.SendKeys({"-l", "Composes BBS descriptions for uploads and wraps words"});
  ASSERT_TRUE(RowStartsWith(tmux, 10, "wraps words "));
  const std::string line1 = "Composes BBS descriptions for uploads and ";
  EXPECT_EQ(tmux.Cells(9, 18, 62), line1 + std::string(45 - line1.size(), ' '));
  tmux.SendKeys({"Down"});
  tmux.SendKeys({"-l", "░▒▓é"});
  ASSERT_TRUE(RowStartsWith(tmux, 11, "░▒▓é "));

  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("Choose Processing Options for File"));
  tmux.SendKeys({"F10"});
  const std::string expected = line1 + "\r\nwraps words\r\n\xb0\xb1\xb2\x82\r\n";
  EXPECT_TRUE(tmux.WaitFor([&] { return ReadBytes(work_ + "/FILE_ID.DIZ") == expected; }))
      << ReadBytes(work_ + "/FILE_ID.DIZ");
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));
  testing_support::CommandResult listed =
      testing_support::RunCommand({"unzip", "-p", work_ + "/TEST.ZIP", "FILE_ID.DIZ"}, testing_support::kToolPath);
  EXPECT_EQ(listed.output, expected);

  tmux.SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

}  // namespace
