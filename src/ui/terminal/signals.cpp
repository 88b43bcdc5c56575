#include "ui/terminal/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace ui::terminal {
namespace {

volatile sig_atomic_t g_termination = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_continues = 0;  // SIGCONTs so far, for the stop handler
volatile sig_atomic_t g_program_running = 0;
volatile sig_atomic_t g_crash_armed = 0;
int g_wake_pipe[2] = {-1, -1};

// Filled before arming, read only by the crash handler.
char g_restore_sequence[512];
std::size_t g_restore_length = 0;
termios g_saved_modes;

constexpr int kTerminating[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void Wake() {
  if (g_wake_pipe[1] < 0) return;
  int saved_errno = errno;
  char byte = 1;
  ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

void OnTerminating(int sig) {
  if ((sig == SIGINT || sig == SIGQUIT) && g_program_running) return;
  if (g_termination == 0) g_termination = sig;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnContinue(int) {
  g_continues = g_continues + 1;
  g_continued = 1;
  Wake();
}

void WriteRestore() {
  ssize_t ignored = write(STDOUT_FILENO, g_restore_sequence, g_restore_length);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void OnCrash(int sig) {
  if (g_crash_armed) {
    g_crash_armed = 0;
    WriteRestore();
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnStop(int sig);

// SIGTSTP and SIGCONT are blocked as the stop handler is entered, so that a SIGCONT
// that comes after the stop cannot slip in unseen before it has looked at the count.
void InstallStopHandler(int sig) {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

// A stop from outside (Ctrl+Z is a key in raw mode): the terminal is given back
// before stopping and taken again once the program continues. SIGTSTP stays blocked
// while this runs, so a burst of stops never nests; the stop itself is the default
// action of a SIGTSTP raised here and let through for that moment only. A SIGCONT
// that arrived after the stop that called this one (they are counted) means no
// stop: before the raise its handler has run, after it the kernel has also
// discarded the raised stop.
void OnStop(int sig) {
  int saved_errno = errno;
  sig_atomic_t continues = g_continues;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &signals, nullptr);  // one that came meanwhile is counted now
  bool owned = g_crash_armed != 0;
  if (owned) WriteRestore();
  sigemptyset(&signals);
  sigaddset(&signals, sig);
  if (g_continues == continues) {
    signal(sig, SIG_DFL);
    raise(sig);  // pending: SIGTSTP is blocked in here
    if (g_continues == continues) {
      sigprocmask(SIG_UNBLOCK, &signals, nullptr);  // stops here until SIGCONT
      sigprocmask(SIG_BLOCK, &signals, nullptr);
    } else {
      signal(sig, SIG_IGN);  // drops the raised stop, if it is still pending
    }
  }
  InstallStopHandler(sig);
  if (owned) {
    g_continued = 1;
    Wake();
  }
  errno = saved_errno;
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void MakeWakePipe() {
  if (pipe(g_wake_pipe) != 0) return;
  for (int fd : g_wake_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

void InstallSignalHandlers() {
  if (g_wake_pipe[0] >= 0) return;
  MakeWakePipe();
  for (int sig : kTerminating) Handle(sig, OnTerminating, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  InstallStopHandler(SIGTSTP);
  for (int sig : kCrashes) Handle(sig, OnCrash, SA_NODEFER);
}

int WakeFd() { return g_wake_pipe[0]; }

void DrainWake() {
  if (g_wake_pipe[0] < 0) return;
  char buffer[64];
  while (read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

int PendingTermination() { return g_termination; }

bool TakeResize() {
  bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

bool TakeContinue() {
  bool continued = g_continued != 0;
  g_continued = 0;
  return continued;
}

void SetProgramRunning(bool running) { g_program_running = running ? 1 : 0; }

void ArmCrashRestore(std::string_view sequence, const termios& saved_modes) {
  g_crash_armed = 0;
  g_restore_length = std::min(sequence.size(), sizeof g_restore_sequence);
  std::memcpy(g_restore_sequence, sequence.data(), g_restore_length);
  g_saved_modes = saved_modes;
  g_crash_armed = 1;
}

void DisarmCrashRestore() { g_crash_armed = 0; }

}  // namespace ui::terminal
