#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "support/talvo_tmux.h"

namespace {

using testing_support::ReadBytes;

// An archiver that cannot be started must not look like a job done: its failure
// line stays on the normal screen with a notice under it until a key is pressed,
// and only then does the main menu come back. A paste then is one key too.
class FailedStartEndToEnd : public testing_support::TalvoInTmux {
 protected:
  FailedStartEndToEnd() { defaults_ = JobOptions(); }

  void PasteText(const std::string& text) {
    tmux_->Tmux({"set-buffer", "-b", "keys", "--", text});
    tmux_->Tmux({"paste-buffer", "-p", "-b", "keys", "-t", "talvo-test"});
  }
};

TEST_F(FailedStartEndToEnd, TheFailureLineStaysUntilAKey) {
  MakeArchive();
  const std::string archive = ReadBytes(archive_);
  const std::string program = archiver_ + "/PKZIP.EXE";
  struct Case {
    const char* name;
    std::string script;
    mode_t mode;
    const char* line;
    std::function<void()> key;
  } cases[] = {
      {"PKZIP.EXE not executable", "#!/bin/sh\n", 0644, "talvo: cannot start ../pk/PKZIP.EXE: Permission denied",
       [this] { tmux_->SendKeys({"x"}); }},
      {"its interpreter missing", "#!/nonexistent/sh\n", 0755,
       "talvo: cannot start ../pk/PKZIP.EXE: No such file or directory", [this] { tmux_->SendKeys({"Enter"}); }},
      {"a paste for the key", "#!/bin/sh\n", 0644, "talvo: cannot start ../pk/PKZIP.EXE: Permission denied",
       [this] { PasteText("e\ne\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::WriteBytes(program, c.script);
    ::chmod(program.c_str(), c.mode);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(ComposeAndProcess("Failed start test"));
    ASSERT_TRUE(tmux_->WaitForText("Press any key to continue . . .")) << Screen();
    EXPECT_TRUE(tmux_->WaitForText(c.line)) << Screen();
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0") << "the notice is on the normal screen";
    EXPECT_TRUE(tmux_->Row(11).find("Main Menu") == std::string::npos) << Screen();

    c.key();
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    // The keys after it are the main menu's again: Down moves the highlight.
    tmux_->SendKeys({"Down"});
    ASSERT_TRUE(tmux_->WaitForText("Display Instructions for TALVO")) << Screen();
    Quit();
    EXPECT_EQ(ReadBytes(work_ + "/FILE_ID.DIZ"), "Failed start test\r\n");
    EXPECT_EQ(ReadBytes(archive_), archive);
    std::remove((work_ + "/FILE_ID.DIZ").c_str());
  }
}

// A terminating signal while the notice waits ends the program as anywhere else,
// with the terminal's modes as they were before the program.
TEST_F(FailedStartEndToEnd, ASignalDuringTheWaitRestoresTheTerminal) {
  MakeArchive();
  const std::string program = archiver_ + "/PKZIP.EXE";
  testing_support::WriteBytes(program, "#!/bin/sh\n");
  ::chmod(program.c_str(), 0644);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NO_FATAL_FAILURE(ComposeAndProcess("Signal test"));
  ASSERT_TRUE(tmux_->WaitForText("Press any key to continue . . .")) << Screen();
  ::kill(TalvoPid(), SIGTERM);
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 128 + SIGTERM);
}

}  // namespace
