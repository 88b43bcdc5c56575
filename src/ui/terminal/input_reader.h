#pragma once

#include <cstdint>

#include "ui/backend.h"
#include "ui/terminal/input_decoder.h"

namespace ui::terminal {

// Milliseconds after an ESC byte before it counts as the Esc key: ESCDELAY from
// the environment when set, else 25.
int EscapeDelayMs();

// Milliseconds without a byte inside a bracketed paste before the paste is taken as
// it stands (its end marker lost).
inline constexpr int kPasteSilenceMs = 1000;

std::uint64_t MonotonicMs();

// Reads the terminal's bytes and decodes them, waiting on the input and on the
// signal wake-up pipe together.
class InputReader {
 public:
  enum class Outcome { Event, Woken, TimedOut, HungUp };

  InputReader(int input_fd, int wake_fd, InputDecoder decoder, int escape_delay_ms);

  // Waits at most timeout_ms (negative: without limit) for the next event. Woken:
  // a signal arrived. HungUp: the terminal is gone.
  Outcome Read(int timeout_ms, Event& event);

  // Drops what has been read and not yet given as events (InputDecoder::DropHeld).
  void DropHeld() { decoder_.DropHeld(); }

 private:
  bool EscapeDelayOver() const;
  int PollTimeout(std::uint64_t deadline, bool limited) const;
  bool InputWaiting() const;
  Outcome Fill(int poll_timeout);

  int input_fd_;
  int wake_fd_;
  InputDecoder decoder_;
  int escape_delay_ms_;
  std::uint64_t last_byte_ms_ = 0;
};

}  // namespace ui::terminal
