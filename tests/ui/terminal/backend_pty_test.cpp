#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/case_name.h"
#include "support/pty_child.h"
#include "ui/keys.h"
#include "ui/terminal/terminal_backend.h"

namespace {

using testing_support::ProcessState;
using testing_support::PtyChild;
using testing_support::Report;
using testing_support::SameModes;

// Reads one line from the (cooked) terminal while the backend is suspended.
void ReadLine() {
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
}

// The child: opens the backend, shows a screen and reports every event as
// "code col row". Some keys ask for an action: q ends, b plays a beep, n plays the
// sounds that are silent on a terminal, s suspends until a line is typed, c
// crashes, t throws out of everything.
int EventEcho(int report) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("ESCDELAY");
  ui::TerminalBackend::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<ui::TerminalBackend> backend = ui::TerminalBackend::Open(error);
  if (!backend) {
    Report(report, "error " + error);
    return 2;
  }
  ui::CellScreen screen;
  screen.Write(1, 1, 0x1F, "READY");
  screen.Write(1, 2, 0x07, "\x1b[31mEVIL\x07\x0d\x9b");
  ui::CursorState cursor{1, 3, ui::CursorShape::Hidden};
  backend->Present(screen, cursor);
  Report(report, "ready");
  for (;;) {
    std::optional<ui::Event> event = backend->WaitEvent(-1);
    if (!event) continue;
    Report(report, std::to_string(event->code) + " " + std::to_string(event->col) + " " + std::to_string(event->row));
    switch (event->code) {
      case 'q': backend->Shutdown(); return 0;
      case 'b': backend->Play({ui::SoundEvent::Kind::Tone, 2000, 100}); break;
      case 'n':
        for (ui::SoundEvent::Kind kind : {ui::SoundEvent::Kind::JoinedTone, ui::SoundEvent::Kind::Tick,
                                          ui::SoundEvent::Kind::Click, ui::SoundEvent::Kind::Typematic})
          backend->Play({kind, 500, 20});
        break;
      case 's':
        backend->Suspend();
        Report(report, "suspended");
        ReadLine();
        backend->Resume();
        Report(report, "resumed");
        break;
      case 'c': raise(SIGSEGV); break;
      case 't': throw std::runtime_error("out of everything");
    }
  }
}

class BackendPtyTest : public ::testing::Test {
 protected:
  void StartAt(int width, int height) {
    child_ = std::make_unique<PtyChild>(width, height, EventEcho);
    ASSERT_TRUE(child_->WaitForReport("ready")) << child_->reports();
  }

  void TypeAndExpect(std::string_view bytes, const std::string& report) {
    child_->Type(bytes);
    EXPECT_TRUE(child_->WaitForReport(report)) << "after typing " << bytes.substr(1) << ":\n" << child_->reports();
  }

  std::unique_ptr<PtyChild> child_;
};

TEST_F(BackendPtyTest, TypedBytesArriveAsKeyAndMouseEvents) {
  StartAt(80, 25);
  TypeAndExpect("\033[B", "336 0 0");
  TypeAndExpect("\033[5;5~", "388 0 0");
  TypeAndExpect("\033[1~\033OF", "335 0 0");
  TypeAndExpect("\xc3\xa9", "130 0 0");
  TypeAndExpect("\033[<0;30;14M", "513 30 14");
  TypeAndExpect("\033[<32;31;14M", "515 31 14");
  TypeAndExpect("\033[<0;31;14m", "514 31 14");
  TypeAndExpect("\033", "27 0 0");  // alone: Esc once the escape delay is over
  TypeAndExpect("\x03\x1a\x1c\r\x7f", "8 0 0");
  EXPECT_NE(child_->reports().find("\n327 0 0\n335 0 0\n"), std::string::npos);
  EXPECT_NE(child_->reports().find("\n3 0 0\n26 0 0\n28 0 0\n13 0 0\n8 0 0\n"), std::string::npos)
      << "Ctrl+C, Ctrl+Z, Ctrl+\\ are keys, not signals:\n"
      << child_->reports();
  TypeAndExpect("q", "113 0 0");
  std::optional<int> status = child_->WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(SameModes(child_->Modes(), child_->initial_modes()));
}

TEST_F(BackendPtyTest, ScreenBytesAreShownAsGlyphsNeverSentRaw) {
  StartAt(80, 25);
  const std::string& out = child_->output();
  ASSERT_TRUE(child_->WaitForOutput("EVIL"));
  EXPECT_NE(out.find("\xe2\x86\x90[31mEVIL\xe2\x80\xa2\xe2\x99\xaa\xc2\xa2"), std::string::npos)
      << "ESC, BEL, CR and 0x9B as their CP437 glyphs";
  EXPECT_EQ(out.find("\x1b[31mEVIL"), std::string::npos);
  EXPECT_NE(out.find("\033[97;44mREADY"), std::string::npos) << "attribute 0x1F: white on blue";
  EXPECT_NE(out.find("\033[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_NE(out.find("\033[?1000h\033[?1002h\033[?1006h"), std::string::npos) << "mouse reporting";
  EXPECT_FALSE(SameModes(child_->Modes(), child_->initial_modes()));
}

TEST_F(BackendPtyTest, ABeepRingsTheBellOnceAndTheOtherSoundsAreSilent) {
  StartAt(80, 25);
  std::size_t before = child_->output().size();
  TypeAndExpect("n", "110 0 0");
  TypeAndExpect("b", "98 0 0");
  TypeAndExpect("q", "113 0 0");
  ASSERT_TRUE(child_->WaitForExit().has_value());
  std::string after = child_->output().substr(before);
  EXPECT_EQ(std::count(after.begin(), after.end(), '\a'), 1);
}

TEST_F(BackendPtyTest, SuspendGivesTheTerminalBackAndResumeTakesItAgain) {
  StartAt(80, 25);
  std::size_t before = child_->output().size();
  TypeAndExpect("s", "suspended");
  EXPECT_TRUE(SameModes(child_->Modes(), child_->initial_modes()));
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("\033[?1049l", before) != std::string::npos; }));
  std::string given_back = child_->output().substr(before);
  EXPECT_NE(given_back.find("\033[?1000l"), std::string::npos);
  EXPECT_NE(given_back.find("\033[?1049l"), std::string::npos);
  EXPECT_NE(given_back.find("\033[?25h"), std::string::npos) << "visible cursor";
  before = child_->output().size();
  child_->Type("\n");
  ASSERT_TRUE(child_->WaitForReport("resumed"));
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("READY", before) != std::string::npos; }))
      << "the screen is drawn again";
  std::string taken = child_->output().substr(before);
  EXPECT_NE(taken.find("\033[?1049h"), std::string::npos);
  EXPECT_NE(taken.find("\033[?1000h"), std::string::npos);
  EXPECT_FALSE(SameModes(child_->Modes(), child_->initial_modes()));
  TypeAndExpect("\033[A", "328 0 0");
  TypeAndExpect("q", "113 0 0");
  ASSERT_TRUE(child_->WaitForExit().has_value());
}

struct SignalCase {
  int sig;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }

class BackendSignalTest : public BackendPtyTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(BackendSignalTest, EndsWith128PlusSignalAndRestoresTheTerminal) {
  StartAt(80, 25);
  std::size_t before = child_->output().size();
  kill(child_->pid(), GetParam().sig);
  std::optional<int> status = child_->WaitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 128 + GetParam().sig);
  EXPECT_TRUE(SameModes(child_->Modes(), child_->initial_modes()));
  std::string tail = child_->output().substr(before);
  EXPECT_NE(tail.find("\033[?1006l\033[?1002l\033[?1000l"), std::string::npos);
  EXPECT_NE(tail.find("\033[?1049l"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, BackendSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGINT, "INT"}, SignalCase{SIGQUIT, "QUIT"}),
                         testing_support::CaseName());

// The event echo as a shell runs it: in a process group of its own in the
// terminal's foreground, with the shell in the same session (so a stop signal
// stops it). Reports "job <pid>" first.
int EventEchoAsAJob(int report) {
  return testing_support::RunAsForegroundJob(report, [report] { return EventEcho(report); });
}

TEST_F(BackendPtyTest, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  child_ = std::make_unique<PtyChild>(80, 25, EventEchoAsAJob);
  ASSERT_TRUE(child_->WaitForReport("ready")) << child_->reports();
  pid_t job = std::stoi(child_->reports().substr(child_->reports().find("job ") + 4));
  std::size_t before = child_->output().size();
  kill(job, SIGTSTP);
  ASSERT_TRUE(child_->WaitFor([&] { return ProcessState(job) == 'T'; })) << "stopped";
  EXPECT_TRUE(SameModes(child_->Modes(), child_->initial_modes()));
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("\033[?1049l", before) != std::string::npos; }));
  before = child_->output().size();
  kill(job, SIGCONT);
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("READY", before) != std::string::npos; }));
  EXPECT_NE(child_->output().find("\033[?1049h", before), std::string::npos);
  EXPECT_FALSE(SameModes(child_->Modes(), child_->initial_modes()));
  TypeAndExpect("\x1a", "26 0 0");
  TypeAndExpect("q", "113 0 0");
  std::optional<int> status = child_->WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(BackendPtyTest, CrashRestoresTheTerminalAndDiesOfTheSignal) {
  StartAt(80, 25);
  std::size_t before = child_->output().size();
  child_->Type("c");
  std::optional<int> status = child_->WaitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGSEGV);
  EXPECT_TRUE(SameModes(child_->Modes(), child_->initial_modes()));
  std::string tail = child_->output().substr(before);
  EXPECT_NE(tail.find("\033[?1000l"), std::string::npos);
  EXPECT_NE(tail.find("\033[?1049l"), std::string::npos);
}

TEST_F(BackendPtyTest, UncaughtExceptionRestoresTheTerminalFirst) {
  StartAt(80, 25);
  child_->Type("t");
  std::optional<int> status = child_->WaitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status) << ": " << child_->stderr_text();
  EXPECT_EQ(WTERMSIG(*status), SIGABRT);
  EXPECT_TRUE(SameModes(child_->Modes(), child_->initial_modes()));
  EXPECT_NE(child_->stderr_text().find("out of everything"), std::string::npos) << child_->stderr_text();
}

TEST_F(BackendPtyTest, TooSmallTerminalShowsNoticeSwallowsKeysAndComesBack) {
  StartAt(60, 20);
  ASSERT_TRUE(child_->WaitForOutput("TALVO needs at least 80 columns and 25 rows."));
  EXPECT_EQ(child_->output().find("READY"), std::string::npos);
  ASSERT_TRUE(child_->TypeAtOnce("x\033[B"));
  std::size_t before = child_->output().size();
  child_->Resize(100, 30);
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("READY", before) != std::string::npos; }));
  TypeAndExpect("y", "121 0 0");
  EXPECT_EQ(child_->reports(), "ready\n121 0 0\n") << "keys typed while too small do nothing";
  before = child_->output().size();
  child_->Resize(80, 24);
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("(now 80 x 24)", before) != std::string::npos; }));
  before = child_->output().size();
  child_->Resize(80, 25);
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("READY", before) != std::string::npos; }));
  TypeAndExpect("q", "113 0 0");
  ASSERT_TRUE(child_->WaitForExit().has_value());
}

// Holds `pid` (a child of this process) under ptrace as it comes back from a read
// of `fd` that got bytes, so that something can happen between that read and what
// the child does next, whatever the machine's load; Release lets it go on.
class ReadStop {
 public:
  explicit ReadStop(pid_t pid) : pid_(pid) {
    if (ptrace(PTRACE_SEIZE, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0) {
      why_ = std::string("ptrace: ") + std::strerror(errno);
      return;
    }
    seized_ = true;
    ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr);
    if (!NextStop()) why_ = "the child did not stop";
  }
  ~ReadStop() { Release(); }
  ReadStop(const ReadStop&) = delete;
  ReadStop& operator=(const ReadStop&) = delete;

  // Why the child cannot be held here; empty when it can.
  const std::string& why() const { return why_; }

  // Lets the child run, from system call to system call, until it returns from a
  // read of `fd` with bytes; signals meant for it are delivered on the way.
  bool UntilReadOf(int fd) {
    bool reading = false;
    int signal_for_it = 0;
    for (;;) {
      if (ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(signal_for_it))) != 0)
        return false;
      signal_for_it = 0;
      if (!NextStop()) return false;
      if (!WIFSTOPPED(status_)) return false;
      if (WSTOPSIG(status_) != (SIGTRAP | 0x80)) {
        if (status_ >> 16 != PTRACE_EVENT_STOP) signal_for_it = WSTOPSIG(status_);
        continue;
      }
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info);
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        reading = info.entry.nr == SYS_read && info.entry.args[0] == static_cast<unsigned>(fd);
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && reading && info.exit.rval > 0) {
        return true;
      }
    }
  }

  void Release() {
    if (seized_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    seized_ = false;
  }

 private:
  // Waits for the child's next stop (or end), polling up to the tests' wait.
  bool NextStop() {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kWaitMs);
    while (std::chrono::steady_clock::now() < end) {
      pid_t got = waitpid(pid_, &status_, WNOHANG | __WALL);
      if (got == pid_) return true;
      if (got < 0 && errno != EINTR) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  pid_t pid_;
  int status_ = 0;
  bool seized_ = false;
  std::string why_;
};

// A batch of keys read while the terminal is too small is dropped whole, even when
// the resize is seen before its second key is decoded: the child is held right after
// its read while the terminal grows.
TEST_F(BackendPtyTest, KeysReadWhileTooSmallStayDroppedWhenTheResizeComesBetween) {
  StartAt(60, 20);
  ASSERT_TRUE(child_->WaitForOutput("TALVO needs at least 80 columns and 25 rows."));
  ReadStop stop(child_->pid());
  if (!stop.why().empty()) GTEST_SKIP() << "the child cannot be held here: " << stop.why();
  child_->Type("x\033[B\033[200~pasted\033[201~\033");
  ASSERT_TRUE(stop.UntilReadOf(STDIN_FILENO));
  std::size_t before = child_->output().size();
  child_->Resize(100, 30);
  stop.Release();
  ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("READY", before) != std::string::npos; }));
  TypeAndExpect("y", "121 0 0");
  EXPECT_EQ(child_->reports(), "ready\n121 0 0\n") << "nothing read while too small acts";
  TypeAndExpect("q", "113 0 0");
  ASSERT_TRUE(child_->WaitForExit().has_value());
}

}  // namespace

namespace {

// Bracketed paste is on while the program has the terminal, and every way of
// giving the terminal back switches it off again.
TEST_F(BackendPtyTest, BracketedPasteIsOnWhileTheProgramHasTheTerminal) {
  struct WayOut {
    const char* name;
    std::function<void(PtyChild&)> leave;
  } ways[] = {
      {"quit", [](PtyChild& child) { child.Type("q"); }},
      {"suspend", [](PtyChild& child) { child.Type("s"); }},
      {"SIGTERM", [](PtyChild& child) { kill(child.pid(), SIGTERM); }},
      {"crash", [](PtyChild& child) { child.Type("c"); }},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    StartAt(80, 25);
    ASSERT_TRUE(child_->WaitForOutput("\033[?2004h"));
    // The end marker split between two writes still ends one paste event.
    child_->Type("\033[200~pasted\033[20");
    TypeAndExpect("1~", "700 0 0");
    std::size_t before = child_->output().size();
    way.leave(*child_);
    ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("\033[?1049l", before) != std::string::npos; }));
    EXPECT_NE(child_->output().find("\033[?2004l", before), std::string::npos);
    if (std::string(way.name) == "suspend") {
      before = child_->output().size();
      child_->Type("\n");
      ASSERT_TRUE(child_->WaitForReport("resumed"));
      ASSERT_TRUE(child_->WaitFor([&] { return child_->output().find("\033[?2004h", before) != std::string::npos; }));
      child_->Type("q");
    }
    child_->WaitForExit();
  }
}

// A paste whose end marker never comes is taken once the terminal falls silent, so
// the keys typed afterwards are keys again.
TEST_F(BackendPtyTest, APasteWithoutItsEndIsTakenAfterASilence) {
  StartAt(80, 25);
  TypeAndExpect("\033[200~no end", "700 0 0");
  TypeAndExpect("x", "120 0 0");
  TypeAndExpect("q", "113 0 0");
  child_->WaitForExit();
}

}  // namespace
