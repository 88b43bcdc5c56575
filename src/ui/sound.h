#pragma once

#include <vector>

namespace ui {

// Everything the program asks of the speaker, in order. On a terminal only beeps
// and tones ring the bell; clicks and the keyboard repeat setting are silent, but
// they are recorded here all the same.
struct SoundEvent {
  enum Kind { Tone, Click, Typematic } kind;
  int hertz = 0;  // Tone: frequency; Typematic: rate code
  int ms = 0;     // Tone: duration;  Typematic: delay code
  bool operator==(const SoundEvent&) const = default;
};

class Sound {
 public:
  // A tone rings the bell once (on a terminal) and waits its duration.
  void Tone(int hertz, int ms);
  // The refusal beep: 2000 Hz for 100 ms.
  void Beep() { Tone(2000, 100); }
  // 800 Hz for 150 ms, then 600 Hz for 100 ms.
  void TwoToneBeep();
  // A tone heard as a click: recorded and waited, but no bell.
  void Tick(int hertz, int ms);
  void Click();
  void SetTypematic(int rate_code, int delay_code);

  void set_key_click(bool on) { key_click_ = on; }
  bool key_click() const { return key_click_; }

  const std::vector<SoundEvent>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  bool key_click_ = false;
  std::vector<SoundEvent> log_;
};

}  // namespace ui
