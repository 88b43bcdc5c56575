#pragma once

#include <termios.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "ui/backend.h"
#include "ui/cell_screen.h"
#include "ui/terminal/curses_painter.h"
#include "ui/terminal/input_reader.h"

struct screen;  // ncurses' SCREEN

namespace ui::terminal {

// One run of the program on the terminal: from taking it over to giving it back.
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
  void Shutdown();

  // The session that owns the terminal now, if any.
  static Session* Current();

 private:
  Session(::screen* curses_screen, const termios& saved_modes, bool utf8);

  void HandleSignals();
  [[noreturn]] void Terminate(int sig);
  // Reads until an event, a timeout or a signal; false on timeout.
  bool ReadOne(std::uint64_t deadline, bool limited, Event& event);
  void FollowSize();
  void Repaint();
  void Paint();
  void EnterModes();
  void LeaveModes();
  std::string CrashRestoreSequence() const;

  ::screen* curses_screen_;
  termios saved_modes_;
  CursesPainter painter_;
  InputReader reader_;
  std::deque<Event> queue_;
  CellScreen wanted_;
  CursorState wanted_cursor_;
  bool have_wanted_ = false;
  CellScreen shown_;
  CursorState shown_cursor_;
  bool full_paint_ = true;
  bool too_small_ = false;
  bool suspended_ = false;
  bool open_ = true;
};

}  // namespace ui::terminal
