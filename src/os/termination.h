#pragma once

namespace os {

// A terminating signal (SIGTERM, SIGHUP, ...) is caught by whoever owns the terminal,
// which only notes it. Work that can take long without waiting for a key (reading a
// huge file, waiting for a started program) asks here between its steps, so that the
// signal acts within moments; ending then goes through the owner's own way out,
// which gives the terminal back.
struct TerminationHooks {
  // The signal that has arrived and not been acted on; 0 when none. Must be cheap.
  int (*pending)() = nullptr;
  // Ends the program for `sig` (terminal restored, exit code 128 + sig); never returns.
  void (*end)(int sig) = nullptr;
  // While a started program runs, Ctrl+C and Ctrl+\ (SIGINT, SIGQUIT) are meant for
  // it alone, as a command interpreter leaves them to the program it runs: the
  // full-screen program goes on once it has ended. A command for scripts says no
  // here: there they end the command too, also when sent to it alone.
  bool keyboard_signals_for_program = true;
};

// Without hooks (tests, or before the terminal is taken) nothing is ever pending.
void SetTerminationHooks(TerminationHooks hooks);

// The terminating signal pending now, 0 when none.
int PendingTermination();
// Whether SIGINT and SIGQUIT are left to a started program while it runs (the hooks'
// keyboard_signals_for_program; yes without hooks).
bool KeyboardSignalsForProgram();
// Ends the program for `sig` through the end hook (or at once, with 128 + sig, when
// there is none).
[[noreturn]] void EndForSignal(int sig);
// Ends the program when a terminating signal is pending; returns otherwise.
void EndOnTermination();

}  // namespace os
