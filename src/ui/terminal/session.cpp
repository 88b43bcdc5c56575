#include "ui/terminal/session.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/terminal/key_sequences.h"
#include "ui/terminal/signals.h"
#include "ui/terminal/tty_write.h"

namespace ui::terminal {
namespace {

Session* g_current = nullptr;

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Checks what Open needs before anything touches the terminal.
bool CheckTerminal(std::string& term, std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return false;
  }
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') {
    error = "the terminal type is not set (TERM is empty)";
    return false;
  }
  term = name;
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
    error = "unknown terminal type \"" + term + "\"";
    return false;
  }
  del_curterm(cur_term);
  return true;
}

InputDecoder MakeDecoder(bool utf8) {
  InputDecoder decoder(utf8);
  for (const TerminfoKey& key : TerminfoKeys()) {
    char* sequence = tigetstr(const_cast<char*>(key.name));
    if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) decoder.AddSequence(sequence, key.code);
  }
  return decoder;
}

void SetInputModes() {
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
}

std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

std::unique_ptr<Session> Session::Open(std::string& error) {
  std::setlocale(LC_ALL, "");
  std::string term;
  if (!CheckTerminal(term, error)) return nullptr;
  termios saved_modes{};
  tcgetattr(STDIN_FILENO, &saved_modes);
  ::screen* curses_screen = newterm(term.c_str(), stdout, stdin);
  if (curses_screen == nullptr) {
    error = "cannot start the terminal \"" + term + "\"";
    return nullptr;
  }
  set_term(curses_screen);
  SetInputModes();
  std::unique_ptr<Session> session(new Session(curses_screen, saved_modes, LocaleIsUtf8()));
  g_current = session.get();
  session->EnterModes();
  session->FollowSize();
  return session;
}

Session::Session(::screen* curses_screen, const termios& saved_modes, bool utf8)
    : curses_screen_(curses_screen),
      saved_modes_(saved_modes),
      painter_(utf8, STDOUT_FILENO),
      reader_(STDIN_FILENO, WakeFd(), MakeDecoder(utf8), EscapeDelayMs()) {}

Session::~Session() { Shutdown(); }

Session* Session::Current() { return g_current; }

std::string Session::CrashRestoreSequence() const {
  return std::string(kMouseOff) + painter_.AnyCursorStyleReset() + Capability("cnorm") +
         Capability("sgr0") + Capability("rmcup");
}

void Session::EnterModes() {
  WriteToTerminal(STDOUT_FILENO, kMouseOn);
  ArmCrashRestore(CrashRestoreSequence(), saved_modes_);
}

void Session::LeaveModes() {
  DisarmCrashRestore();
  WriteToTerminal(STDOUT_FILENO, std::string(kMouseOff) + painter_.CursorStyleReset());
}

void Session::Shutdown() {
  if (!open_) return;
  open_ = false;
  if (!suspended_) {
    LeaveModes();
    endwin();
  }
  delscreen(curses_screen_);
  SetProgramRunning(false);
  if (g_current == this) g_current = nullptr;
}

void Session::Suspend() {
  if (!open_ || suspended_) return;
  LeaveModes();
  def_prog_mode();
  endwin();
  painter_.ForgetCursor();
  suspended_ = true;
  SetProgramRunning(true);
}

void Session::Resume() {
  if (!open_ || !suspended_) return;
  SetProgramRunning(false);
  suspended_ = false;
  reset_prog_mode();
  EnterModes();
  FollowSize();
  Repaint();
}

void Session::Bell() {
  if (open_ && !suspended_) beep();
}

[[noreturn]] void Session::Terminate(int sig) {
  Shutdown();
  std::exit(128 + sig);
}

void Session::HandleSignals() {
  DrainWake();
  if (int sig = PendingTermination()) Terminate(sig);
  if (suspended_) return;
  if (TakeResize()) FollowSize();
  if (TakeContinue()) {
    reset_prog_mode();
    EnterModes();
    painter_.ForgetCursor();
    FollowSize();
  }
}

// Takes the terminal's size from the kernel; shows the notice while it is too
// small and the screen again once it is large enough.
void Session::FollowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS))
    resizeterm(size.ws_row, size.ws_col);
  too_small_ = COLS < kColumns || LINES < kRows;
  if (too_small_) {
    painter_.ShowNotice(COLS, LINES);
    full_paint_ = true;
  } else {
    Repaint();
  }
}

void Session::Repaint() {
  full_paint_ = true;
  painter_.ClearAll();
  if (have_wanted_) Paint();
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
  painter_.DrawCells(wanted_, full_paint_ ? nullptr : &shown_);
  painter_.PlaceCursor(wanted_cursor_);
  painter_.Update();
  shown_ = wanted_;
  shown_cursor_ = wanted_cursor_;
  full_paint_ = false;
}

bool Session::ReadOne(std::uint64_t deadline, bool limited, Event& event) {
  for (;;) {
    HandleSignals();
    std::uint64_t now = MonotonicMs();
    int timeout = limited ? static_cast<int>(deadline > now ? deadline - now : 0) : -1;
    switch (reader_.Read(timeout, event)) {
      case InputReader::Outcome::Event:
        if (too_small_) continue;  // no key acts while the notice shows
        return true;
      case InputReader::Outcome::Woken:
        continue;
      case InputReader::Outcome::TimedOut:
        return false;
      case InputReader::Outcome::HungUp:
        Terminate(SIGHUP);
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
