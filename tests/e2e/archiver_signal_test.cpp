// SIGTERM and SIGHUP while the archiver runs: passed on to it, and the program ends
// with 128 + N soon after, the terminal restored, the archiver ended.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>

#include "support/talvo_tmux.h"

namespace {

using testing_support::ShellQuoted;

class ArchiverSignalTest : public testing_support::TalvoInTmux {
 protected:
  ArchiverSignalTest() { defaults_ = JobOptions(); }
};

TEST_F(ArchiverSignalTest, TerminatingSignalEndsTheProgramAndTheArchiver) {
  struct Case {
    const char* name;
    int sig;
    const char* prelude;  // shell lines of the stand-in before it waits
  } cases[] = {
      {"SIGTERM, the archiver ends on it", SIGTERM, ""},
      {"SIGHUP, the archiver ends on it", SIGHUP, ""},
      {"SIGTERM, the archiver ignores it and is killed", SIGTERM, "trap '' TERM"},
  };
  MakeArchive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pid_file = record_ + "/archiver.pid";
    std::remove(pid_file.c_str());
    std::remove((record_ + "/after").c_str());
    StandInArchiver(archiver_, std::string(c.prelude) + "\necho $$ > " + ShellQuoted(pid_file) + "\nexec sleep 600");
    Start();
    OpenEditor();
    ComposeAndProcess("Signal test");
    ASSERT_TRUE(tmux_->WaitFor([&] { return !Recorded("archiver.pid").empty(); }, 30000)) << Screen();
    const pid_t archiver = std::stoi(Recorded("archiver.pid"));
    ASSERT_EQ(::kill(TalvoPid(), c.sig), 0);
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 128 + c.sig);
    bool ended = tmux_->WaitFor([&] { return ::kill(archiver, 0) != 0 && errno == ESRCH; }, 30000);
    EXPECT_TRUE(ended) << "the stand-in archiver still runs";
    if (!ended) ::kill(archiver, SIGKILL);
    tmux_.reset();
  }
}

}  // namespace
