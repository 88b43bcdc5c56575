// Bursts of SIGTSTP and SIGCONT at the real program, run as a shell runs a job (its
// own process group in the terminal's foreground, so that a stop really stops it):
// after each burst that ends with SIGCONT it runs and answers keys, and SIGTERM then
// ends it with 143 and the terminal as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/build_dirs.h"
#include "support/pty_child.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::ProcessState;
using testing_support::PtyChild;
using testing_support::SameModes;

// The shell's part: starts the program as a job, reports "job <pid>", waits for its
// end and ends with its exit code.
int TalvoAsAJob(int report, const std::string& home) {
  return testing_support::RunAsForegroundJob(report, [&home] {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", "/nowhere", 1);
    const std::string talvo = testing_support::TalvoProgram();
    execl(talvo.c_str(), talvo.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
}

void Burst(pid_t job, int pairs) {
  for (int i = 0; i < pairs; ++i) {
    kill(job, SIGTSTP);
    kill(job, SIGCONT);
  }
}

TEST(SignalBurstTest, StopsNeverNestAndSigtermEndsTheProgramAfterTheBurst) {
  testing_support::ScratchDir scratch;
  const std::string home = scratch.path();
  PtyChild child(80, 25, [&](int report) { return TalvoAsAJob(report, home); });
  ASSERT_TRUE(child.WaitFor([&] { return child.reports().find('\n') != std::string::npos; })) << child.reports();
  const pid_t job = std::stoi(child.reports().substr(child.reports().find("job ") + 4));
  ASSERT_TRUE(child.WaitForOutput("Main Menu", 30000)) << child.stderr_text();

  // Down and Up move the highlight, whose text the line below the menu shows; a
  // redraw alone would show the old one.
  const char* keys[] = {"\033[B", "\033[A"};
  const char* shown[] = {"Display Instructions for TALVO", "Start TALVO Version 1.12S Program"};
  for (int burst = 0; burst < 8; ++burst) {
    SCOPED_TRACE("burst " + std::to_string(burst + 1));
    Burst(job, 100);
    std::size_t before = child.output().size();
    child.Type(keys[burst % 2]);
    ASSERT_TRUE(
        child.WaitFor([&] { return child.output().find(shown[burst % 2], before) != std::string::npos; }, 30000))
        << "state " << ProcessState(job);
  }

  Burst(job, 100);
  kill(job, SIGTERM);
  std::optional<int> status = child.WaitForExit(30000);
  ASSERT_TRUE(status.has_value()) << "state " << ProcessState(job);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 143);
  EXPECT_TRUE(SameModes(child.Modes(), child.initial_modes()));
  const std::string& out = child.output();
  EXPECT_NE(out.rfind("\033[?1049l"), std::string::npos);
  EXPECT_GT(out.rfind("\033[?1049l"), out.rfind("\033[?1049h")) << "the normal screen is back";
}

}  // namespace
