#pragma once

#include <termios.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "ui/backend.h"
#include "ui/cell_screen.h"
#include "ui/terminal/cell_style.h"
#include "ui/terminal/input_reader.h"
#include "ui/terminal/renderer.h"

struct term;  // ncurses' TERMINAL

namespace ui::terminal {

// One run of the program on the terminal: from taking it over to giving it back.
// The terminal type's sequences come from terminfo (ncurses' setupterm); the
// terminal modes, the alternate screen and the drawing are done here.
class Session {
 public:
  static std::unique_ptr<Session> Open(std::string& error);
  ~Session();

  void Present(const CellScreen& screen, const CursorState& cursor);
  std::optional<Event> WaitEvent(int timeout_ms);
  void Sleep(int ms);
  void Bell();
  void Suspend();
  void Resume();
  // While suspended: one key typed on the console (see TerminalBackend).
  void WaitForConsoleKey();
  void Shutdown();
  // The terminal type shows no colours.
  bool Monochrome() const { return ChooseColourMode(renderer_.caps().colours) == ColourMode::None; }

  // The session that owns the terminal now, if any.
  static Session* Current();

 private:
  Session(::term* terminfo, const termios& user_modes, TerminalCaps caps, bool utf8);

  void TakeTerminal();
  void GiveTerminalBack();
  void EndConsoleKeyWait();
  void HandleSignals();
  [[noreturn]] void Terminate(int sig);
  // Reads until an event, the deadline or a signal; false at the deadline.
  bool ReadOne(std::uint64_t deadline, bool limited, Event& event);
  void FollowSize();
  void Paint();
  void Send(const std::string& text);
  std::string MouseOn() const;
  std::string MouseOff() const;
  void ArmCrashRestore();

  ::term* terminfo_;
  termios user_modes_;
  Renderer renderer_;
  InputReader reader_;
  std::deque<Event> queue_;
  CellScreen wanted_;
  CursorState wanted_cursor_;
  bool have_wanted_ = false;
  CellScreen shown_;
  CursorState shown_cursor_;
  bool full_paint_ = true;
  bool too_small_ = false;
  int width_ = 0;
  int height_ = 0;
  bool suspended_ = false;
  bool console_key_wait_ = false;  // raw modes and bracketed paste on the console
  bool open_ = true;
  std::string armed_restore_;
};

}  // namespace ui::terminal
