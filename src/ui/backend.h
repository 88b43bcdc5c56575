#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ui/cell_screen.h"
#include "ui/sound.h"

namespace ui {

enum class CursorShape { Hidden, Underline, HalfBlock };

// What a backend needs to show besides the cells.
struct CursorState {
  int col = 1;
  int row = 1;
  CursorShape shape = CursorShape::Underline;
};

// One raw input event as a backend delivers it: a key code (ui/keys.h), or a mouse
// event with its cell. Mouse codes: kLeftButton (press), kLeftRelease, kMouseDrag.
// Double clicks are derived by the toolkit from presses and its clock. A paste
// (key::kPaste) carries its text as the codes of ui::PasteCodes (ui/paste.h).
struct Event {
  Event(int event_code = 0, int event_col = 0, int event_row = 0, std::vector<int> event_text = {})
      : code(event_code), col(event_col), row(event_row), text(std::move(event_text)) {}

  int code;
  int col;
  int row;
  std::vector<int> text;
};

// A backend presents the cell screen and delivers input and time. The terminal
// backend drives a real terminal; the headless backend runs scripts in tests.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual void Present(const CellScreen& screen, const CursorState& cursor) = 0;
  // Waits at most timeout_ms (negative: without limit) for one event.
  virtual std::optional<Event> WaitEvent(int timeout_ms) = 0;
  // Milliseconds on the backend's clock.
  virtual std::uint64_t NowMs() = 0;
  // Lets time pass; events arriving meanwhile are kept for later WaitEvent calls.
  virtual void Sleep(int ms) = 0;
  // Plays one sound event (ui/sound.h); the toolkit waits a tone's duration itself.
  virtual void Play(const SoundEvent& sound) = 0;
  // Leaves full-screen mode (normal screen, cooked modes, visible cursor) around a
  // started program, and comes back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Between Suspend and Resume: waits for one key pressed on the console, which
  // stays as it is (the normal screen with what was printed on it). A backend
  // without a console returns at once.
  virtual void WaitForConsoleKey() {}
  // Gives the terminal back as it was at start. Safe to call more than once.
  virtual void Shutdown() = 0;
  // A display without colours: the form look then starts from its monochrome defaults.
  virtual bool Monochrome() const { return false; }
};

// No display at all: the backend in use when none is set (before the program takes
// the terminal, after it gives it back, and in tests that draw without one). It
// shows nothing, plays nothing, lets no time pass (its clock stands at 0) and has no
// input: a wait with a timeout gives nothing at once, and a wait without one, which
// nothing could ever end, ends the program (a fault of the caller).
class NullBackend : public Backend {
 public:
  void Present(const CellScreen&, const CursorState&) override {}
  std::optional<Event> WaitEvent(int timeout_ms) override;
  std::uint64_t NowMs() override { return 0; }
  void Sleep(int) override {}
  void Play(const SoundEvent&) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};

}  // namespace ui
