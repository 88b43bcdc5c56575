#include "ui/terminal/session.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "os/environment.h"
#include "ui/terminal/glyph_choice.h"
#include "ui/terminal/key_sequences.h"
#include "ui/terminal/signals.h"
#include "ui/terminal/terminal_caps.h"
#include "ui/terminal/tty_modes.h"
#include "ui/terminal/tty_write.h"

namespace ui::terminal {
namespace {

Session* g_current = nullptr;

// Checks what Open needs before anything touches the terminal, and loads the
// terminal type's entry.
bool LoadTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return false;
  }
  const std::string name = os::GetEnv("TERM");
  if (name.empty()) {
    error = "the terminal type is not set (TERM is empty)";
    return false;
  }
  int status = 0;
  // The name is the environment's: the line that repeats it is printed by the
  // console rule (os::WriteConsoleLine).
  if (setupterm(name.c_str(), STDOUT_FILENO, &status) != OK) {
    error = "unknown terminal type \"" + name + "\"";
    return false;
  }
  if (TerminfoString("cup") == nullptr) {
    del_curterm(cur_term);
    error = "the terminal type \"" + name + "\" cannot address the cursor";
    return false;
  }
  return true;
}

InputDecoder MakeDecoder(bool utf8) {
  InputDecoder decoder(utf8);
  for (const TerminfoKey& key : TerminfoKeys()) {
    if (const char* sequence = TerminfoString(key.name)) decoder.AddSequence(sequence, key.code);
  }
  return decoder;
}

}  // namespace

std::unique_ptr<Session> Session::Open(std::string& error) {
  // From the locale only what the program uses: the character set (glyphs, key
  // input, letter case) and the language of system error texts. Loading the other
  // categories costs a dozen file opens at every start.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  if (!LoadTerminal(error)) return nullptr;
  termios user_modes{};
  if (tcgetattr(STDIN_FILENO, &user_modes) != 0) {
    del_curterm(cur_term);
    error = "cannot read the terminal's modes";
    return nullptr;
  }
  bool utf8 = LocaleIsUtf8();
  TerminalCaps caps = TerminalCaps::FromTerminfo(STDOUT_FILENO);
  // Inside tmux or screen the terminal is the multiplexer, whatever TERM names.
  caps.repeats_any_character = !os::HasEnv("TMUX") && !os::HasEnv("STY");
  std::unique_ptr<Session> session(new Session(cur_term, user_modes, std::move(caps), utf8));
  g_current = session.get();
  session->TakeTerminal();
  return session;
}

Session::Session(::term* terminfo, const termios& user_modes, TerminalCaps caps, bool utf8)
    : terminfo_(terminfo),
      user_modes_(user_modes),
      renderer_(std::move(caps), LocaleEncoder()),
      reader_(STDIN_FILENO, WakeFd(), MakeDecoder(utf8), EscapeDelayMs()) {}

Session::~Session() { Shutdown(); }

Session* Session::Current() { return g_current; }

void Session::Send(const std::string& text) { WriteToTerminal(STDOUT_FILENO, text); }

// Mouse reporting only where the terminal type declares a mouse (kmous or XM).
std::string Session::MouseOn() const { return renderer_.caps().mouse ? std::string(kMouseOn) : std::string(); }
std::string Session::MouseOff() const { return renderer_.caps().mouse ? std::string(kMouseOff) : std::string(); }

// What a crash handler writes: every mode this session set, undone.
void Session::ArmCrashRestore() {
  std::string restore = MouseOff() + std::string(kPasteOff) + renderer_.Restore() + renderer_.caps().rmcup;
  if (restore == armed_restore_) return;
  armed_restore_ = restore;
  terminal::ArmCrashRestore(restore, user_modes_);
}

void Session::TakeTerminal() {
  SetModes(STDIN_FILENO, RawModes(user_modes_));
  renderer_.Forget();
  Send(renderer_.caps().smcup + renderer_.Start() + MouseOn() + std::string(kPasteOn));
  armed_restore_.clear();
  ArmCrashRestore();
  full_paint_ = true;
  width_ = height_ = 0;
  FollowSize();
}

void Session::GiveTerminalBack() {
  DisarmCrashRestore();
  Send(MouseOff() + std::string(kPasteOff) + renderer_.Restore() + renderer_.caps().rmcup);
  SetModes(STDIN_FILENO, user_modes_);
}

void Session::Shutdown() {
  if (!open_) return;
  open_ = false;
  if (!suspended_) GiveTerminalBack();
  if (console_key_wait_) EndConsoleKeyWait();
  SetProgramRunning(false);
  del_curterm(terminfo_);
  if (g_current == this) g_current = nullptr;
}

void Session::Suspend() {
  if (!open_ || suspended_) return;
  GiveTerminalBack();
  suspended_ = true;
  SetProgramRunning(true);
}

void Session::Resume() {
  if (!open_ || !suspended_) return;
  SetProgramRunning(false);
  suspended_ = false;
  TakeTerminal();
}

// Keys typed before the wait are dropped: they were meant for the started program
// or typed ahead of a notice not yet seen.
void Session::WaitForConsoleKey() {
  if (!open_ || !suspended_) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  SetModes(STDIN_FILENO, RawModes(user_modes_));
  Send(std::string(kPasteOn));
  terminal::ArmCrashRestore(kPasteOff, user_modes_);
  console_key_wait_ = true;
  Event event;
  for (bool key = false; !key;) {
    DrainWake();
    if (int sig = PendingTermination()) Terminate(sig);
    if (TakeContinue()) {  // a stop gave the terminal back
      SetModes(STDIN_FILENO, RawModes(user_modes_));
      Send(std::string(kPasteOn));
    }
    switch (reader_.Read(-1, event)) {
      case InputReader::Outcome::Event: key = true; break;
      case InputReader::Outcome::Woken:
      case InputReader::Outcome::TimedOut: break;
      case InputReader::Outcome::HungUp: Terminate(SIGHUP);
    }
  }
  EndConsoleKeyWait();
}

void Session::EndConsoleKeyWait() {
  console_key_wait_ = false;
  DisarmCrashRestore();
  Send(std::string(kPasteOff));
  SetModes(STDIN_FILENO, user_modes_);
}

void Session::Bell() {
  if (open_ && !suspended_) Send(renderer_.caps().bel.empty() ? "\a" : renderer_.caps().bel);
}

// Ends the program for a terminating signal or a hung-up terminal. Nothing is left
// to do after giving the terminal back, so exit handlers are skipped: a sanitizer's
// leak check at exit was seen to hang for good in a process whose terminal was gone.
[[noreturn]] void Session::Terminate(int sig) {
  Shutdown();
  std::fflush(nullptr);
  std::_Exit(128 + sig);
}

void Session::HandleSignals() {
  DrainWake();
  if (int sig = PendingTermination()) Terminate(sig);
  if (suspended_) return;
  if (TakeContinue()) {
    TakeTerminal();  // whoever stopped the program may have changed the modes
    TakeResize();
  }
  if (TakeResize()) FollowSize();
}

// Takes the terminal's size from the kernel; shows the notice while it is too
// small and the whole screen again once it is large enough. What was read while it
// was too small goes unseen, like a paste, also the events of those bytes that are
// still to be decoded: the resize can be seen between two of them.
void Session::FollowSize() {
  winsize size{};
  int width = kColumns, height = kRows;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    width = size.ws_col;
    height = size.ws_row;
  }
  bool changed = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  bool was_too_small = too_small_;
  too_small_ = width < kColumns || height < kRows;
  if (was_too_small && !too_small_) reader_.DropHeld();
  if (too_small_) {
    std::string out;
    renderer_.Notice(width, height, out);
    Send(out);
  }
  if (changed || too_small_) full_paint_ = true;
  if (!too_small_ && have_wanted_) Paint();
}

void Session::Present(const CellScreen& screen, const CursorState& cursor) {
  if (!open_ || suspended_) return;
  wanted_ = screen;
  wanted_cursor_ = cursor;
  have_wanted_ = true;
  if (!too_small_) Paint();
}

void Session::Paint() {
  bool cursor_same = shown_cursor_.col == wanted_cursor_.col && shown_cursor_.row == wanted_cursor_.row &&
                     shown_cursor_.shape == wanted_cursor_.shape;
  if (!full_paint_ && cursor_same && shown_ == wanted_) return;
  std::string out;
  renderer_.Frame(full_paint_ ? nullptr : &shown_, wanted_, out);
  renderer_.Cursor(wanted_cursor_, out);
  Send(out);
  shown_ = wanted_;
  shown_cursor_ = wanted_cursor_;
  full_paint_ = false;
  ArmCrashRestore();
}

bool Session::ReadOne(std::uint64_t deadline, bool limited, Event& event) {
  for (;;) {
    HandleSignals();
    std::uint64_t now = MonotonicMs();
    int timeout = limited ? static_cast<int>(deadline > now ? deadline - now : 0) : -1;
    switch (reader_.Read(timeout, event)) {
      case InputReader::Outcome::Event:
        if (too_small_) {  // no key acts while the notice shows, nor any read with it
          reader_.DropHeld();
          continue;
        }
        return true;
      case InputReader::Outcome::Woken: continue;
      case InputReader::Outcome::TimedOut: return false;
      case InputReader::Outcome::HungUp: Terminate(SIGHUP);
    }
  }
}

std::optional<Event> Session::WaitEvent(int timeout_ms) {
  if (!queue_.empty()) {
    Event event = queue_.front();
    queue_.pop_front();
    return event;
  }
  bool limited = timeout_ms >= 0;
  std::uint64_t deadline = MonotonicMs() + static_cast<std::uint64_t>(limited ? timeout_ms : 0);
  Event event;
  if (ReadOne(deadline, limited, event)) return event;
  return std::nullopt;
}

void Session::Sleep(int ms) {
  std::uint64_t deadline = MonotonicMs() + static_cast<std::uint64_t>(ms > 0 ? ms : 0);
  Event event;
  while (MonotonicMs() < deadline)
    if (ReadOne(deadline, true, event)) queue_.push_back(event);
}

}  // namespace ui::terminal
