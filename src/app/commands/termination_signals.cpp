#include "app/commands/termination_signals.h"

#include <iterator>

#include "os/termination.h"

namespace talvo {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile std::sig_atomic_t g_pending = 0;

void Note(int sig) {
  if (g_pending == 0) g_pending = sig;
}

int Pending() { return g_pending; }

}  // namespace

TerminationSignals::TerminationSignals() {
  g_pending = 0;
  struct sigaction noting {};
  noting.sa_handler = Note;
  sigemptyset(&noting.sa_mask);
  noting.sa_flags = 0;  // no SA_RESTART: a blocking read returns, and the signal is seen
  // A signal ignored when the program started (nohup, or a shell's background job for
  // SIGINT and SIGQUIT) stays ignored, as the one who started it asked.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &saved_[i]);
    if (saved_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &noting, nullptr);
  }
  // Ctrl+C and Ctrl+\ stop a script's command as well, and the archiver with it.
  os::SetTerminationHooks({.pending = Pending, .end = nullptr, .keyboard_signals_for_program = false});
}

// A signal noted after the last look at it still ends the command: once the old
// handlers are back, one that arrives later acts by itself.
TerminationSignals::~TerminationSignals() {
  os::SetTerminationHooks({});
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  if (int sig = g_pending) os::EndForSignal(sig);
}

}  // namespace talvo
