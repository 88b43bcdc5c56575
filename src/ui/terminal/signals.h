#pragma once

#include <string_view>

struct termios;

// Signal handling for the terminal backend. Handlers only set flags and write a
// byte to a pipe whose read end the input wait watches, so the main control flow
// does the work. Crash signals restore the terminal from the handler itself.
namespace ui::terminal {

// Installs the handlers (once): SIGTERM, SIGHUP, SIGINT, SIGQUIT end the program
// through the input wait; SIGWINCH and SIGCONT are noted; SIGTSTP gives the
// terminal back before stopping, one stop at a time however many arrive, and a
// SIGCONT after the last of them leaves the program running; SIGSEGV, SIGABRT, SIGBUS and SIGFPE restore the
// terminal and re-raise.
void InstallSignalHandlers();

// The read end of the wake-up pipe (-1 before InstallSignalHandlers).
int WakeFd();
// Empties the wake-up pipe.
void DrainWake();

// The first terminating signal that arrived (0: none).
int PendingTermination();
// Whether a resize / continue arrived since the last call.
bool TakeResize();
bool TakeContinue();

// While a started program runs, SIGINT and SIGQUIT typed at the keyboard are meant
// for it alone, as with system(3): they are ignored here.
void SetProgramRunning(bool running);

// What a crash or stop handler writes to standard output, and the terminal modes
// it sets back, while the program owns the terminal. Disarm when giving it back.
void ArmCrashRestore(std::string_view sequence, const termios& saved_modes);
void DisarmCrashRestore();

}  // namespace ui::terminal
