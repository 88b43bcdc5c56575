// A terminating signal acts while the program does work that waits for no key: a
// long file read, a started program. Each case runs in a death-test child, with the
// signal noted by a handler as the terminal backend's is and the hooks set as the
// terminal backend sets them; a watchdog alarm fails a case that would hang.

#include "os/termination.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "os/process.h"
#include "os/text_file.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr unsigned kWatchdogSeconds = 30;

volatile sig_atomic_t g_arrived = 0;
void Note(int sig) {
  if (g_arrived == 0) g_arrived = sig;
}
int Arrived() { return g_arrived; }
void EndNow(int sig) {
  std::fflush(nullptr);
  std::_Exit(128 + sig);
}

// In the child: the watchdog, the noting handlers (restarting calls, as the
// terminal backend's do) and the hooks.
void NoteTerminatingSignals() {
  ::alarm(kWatchdogSeconds);
  struct sigaction note {};
  note.sa_handler = Note;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &note, nullptr);
  sigaction(SIGHUP, &note, nullptr);
  os::SetTerminationHooks({Arrived, EndNow});
}

// Sends SIGTERM to this process once, `ms` from now.
void SigtermIn(int ms) {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGTERM;
  timer_t timer;
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) std::abort();
  itimerspec when{};
  when.it_value.tv_sec = ms / 1000;
  when.it_value.tv_nsec = (ms % 1000) * 1000000L;
  timer_settime(timer, 0, &when, nullptr);
}

class TerminationTest : public ::testing::Test {
 protected:
  os::FileSystem files;
  testing_support::ScratchDir dir_;
};

TEST_F(TerminationTest, WithoutHooksNothingIsPending) {
  os::SetTerminationHooks({});
  EXPECT_EQ(os::PendingTermination(), 0);
  os::EndOnTermination();  // returns
}

TEST_F(TerminationTest, ALongReadEndsOnTheSignal) {
  // A sparse file of zeros without a line end: its first line is skipped to the end
  // of the file, which would take hours.
  std::FILE* file = std::fopen("FILE_ID.DIZ", "w");
  ASSERT_NE(file, nullptr);
  int sized = ::ftruncate(fileno(file), 1LL << 40);
  if (sized != 0) sized = ::ftruncate(fileno(file), 8LL << 30);
  std::fclose(file);
  if (sized != 0) GTEST_SKIP() << "the scratch file system takes no large sparse file";
  EXPECT_EXIT(
      {
        NoteTerminatingSignals();
        SigtermIn(100);
        os::FileSystem real_files;
        os::TextReader reader(real_files);
        std::string line;
        if (!reader.Open("FILE_ID.DIZ")) std::exit(1);
        reader.ReadLine(line, 45);
        std::exit(2);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
}

// Whether process `pid` is gone, waiting up to ten seconds for it.
bool Gone(pid_t pid) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::kill(pid, 0) == 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return errno == ESRCH;
}

TEST_F(TerminationTest, TheSignalIsPassedOnToTheStartedProgramAndEndsThisOne) {
  struct Case {
    const char* name;
    int sig;
    const char* script;  // the stand-in: writes its pid, then signals its parent
    const char* left;    // what it left in "got"
  } cases[] = {
      {"it ends on SIGTERM", SIGTERM,
       "trap 'echo TERM > got; exit 0' TERM; echo $$ > pid; kill -TERM $PPID; while :; do sleep 0.1; done", "TERM\n"},
      {"it ends on SIGHUP", SIGHUP,
       "trap 'echo HUP > got; exit 0' HUP; echo $$ > pid; kill -HUP $PPID; while :; do sleep 0.1; done", "HUP\n"},
      {"it ignores the signal and is killed", SIGTERM, "trap '' TERM; echo $$ > pid; kill -TERM $PPID; exec sleep 600",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove("pid");
    std::remove("got");
    EXPECT_EXIT(
        {
          NoteTerminatingSignals();
          os::SpawnStarter(files).Run(os::CheckedProgram::Find("/bin/sh"), {"-c", c.script}, nullptr);
          std::exit(1);
        },
        ::testing::ExitedWithCode(128 + c.sig), "");
    const std::string pid = ReadBytes("pid");
    ASSERT_FALSE(pid.empty());
    const bool gone = Gone(std::stoi(pid));
    EXPECT_TRUE(gone) << "the stand-in still runs";
    if (!gone) ::kill(std::stoi(pid), SIGKILL);
    EXPECT_EQ(ReadBytes("got"), c.left);
  }
}

TEST_F(TerminationTest, NothingIsStartedOnceTheSignalHasArrived) {
  EXPECT_EXIT(
      {
        NoteTerminatingSignals();
        ::raise(SIGTERM);
        os::SpawnStarter(files).Run(os::CheckedProgram::Find("/usr/bin/touch"), {"started"}, nullptr);
        std::exit(1);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_FALSE(std::ifstream("started").good());
}

}  // namespace
