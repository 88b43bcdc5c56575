#include "os/termination.h"

#include <cstdio>
#include <cstdlib>

namespace os {
namespace {

TerminationHooks& Hooks() {
  static TerminationHooks hooks;
  return hooks;
}

}  // namespace

void SetTerminationHooks(TerminationHooks hooks) { Hooks() = hooks; }

int PendingTermination() { return Hooks().pending ? Hooks().pending() : 0; }

bool KeyboardSignalsForProgram() { return Hooks().keyboard_signals_for_program; }

void EndForSignal(int sig) {
  if (Hooks().end) Hooks().end(sig);
  std::fflush(nullptr);
  std::_Exit(128 + sig);
}

void EndOnTermination() {
  if (int sig = PendingTermination()) EndForSignal(sig);
}

}  // namespace os
