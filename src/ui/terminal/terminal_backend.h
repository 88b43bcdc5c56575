#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/backend.h"

namespace ui {

namespace terminal {
class Session;
}

// Presents the cell screen on a real terminal, with the sequences of its terminfo
// entry (ncurses' terminfo library), and decodes its input into the toolkit's key
// codes.
class TerminalBackend : public Backend {
 public:
  // Takes over the terminal (alternate screen, raw modes, mouse reporting). Returns
  // nullptr with a one-line reason when standard input or output is not a terminal
  // or the terminal type is unknown; the terminal is then left untouched. The reason
  // repeats TERM as it is: it goes out by the console rule (os/console.h).
  static std::unique_ptr<TerminalBackend> Open(std::string& error);

  // Installs the handlers that give the terminal back on SIGTERM, SIGHUP, SIGINT,
  // SIGQUIT (exit 128 + signal) and on crashes, also while a long file is read or a
  // started program runs (through os::SetTerminationHooks). Call before Open.
  static void InstallSignalHandlers();

  ~TerminalBackend() override;

  void Present(const CellScreen& screen, const CursorState& cursor) override;
  std::optional<Event> WaitEvent(int timeout_ms) override;
  std::uint64_t NowMs() override;
  void Sleep(int ms) override;
  // Rings the bell for a beep (RingsBell); every other sound is silent here.
  void Play(const SoundEvent& sound) override;
  void Suspend() override;
  void Resume() override;
  // In raw modes on the normal screen, with bracketed paste on so that a paste is
  // one key; keys typed while the started program ran do not count.
  void WaitForConsoleKey() override;
  void Shutdown() override;
  bool Monochrome() const override;

 private:
  explicit TerminalBackend(std::unique_ptr<terminal::Session> session);

  std::unique_ptr<terminal::Session> session_;
};

}  // namespace ui
