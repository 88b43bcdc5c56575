#pragma once

namespace ui {

// One thing the program asks of the speaker. The backend plays it: the terminal
// rings its bell for a tone (a beep) and is silent for the rest; the headless
// backend keeps every event in order for tests.
struct SoundEvent {
  enum class Kind {
    Tone,        // a beep of its own: hertz for ms
    JoinedTone,  // a tone that goes on from the one before it, heard as one beep with it
    Tick,        // a short tone heard as a click (the ticker): hertz for ms
    Click,       // the key click: the speaker at 1000 Hz, then 50 Hz for 5 ms
    Typematic,   // the keyboard repeat setting: hertz = rate code, ms = delay code
  };
  Kind kind = Kind::Tone;
  int hertz = 0;
  int ms = 0;
  bool operator==(const SoundEvent&) const = default;
};

// Whether the event rings the terminal bell: a beep or tone rings it once (a
// joined tone belongs to the beep before it); clicks, ticks and the keyboard
// repeat setting make no sound on a terminal.
constexpr bool RingsBell(const SoundEvent& event) { return event.kind == SoundEvent::Kind::Tone; }

// The program's speaker: every event goes to the backend, and every tone's
// duration is waited on the toolkit's clock.
class Sound {
 public:
  void Tone(int hertz, int ms);
  // The refusal beep: 2000 Hz for 100 ms.
  void Beep() { Tone(2000, 100); }
  // 800 Hz for 150 ms, then 600 Hz for 100 ms: one beep.
  void TwoToneBeep();
  // A tone heard as a click: played and waited, but no bell.
  void Tick(int hertz, int ms);
  void Click();
  void SetTypematic(int rate_code, int delay_code);

  void set_key_click(bool on) { key_click_ = on; }
  bool key_click() const { return key_click_; }

 private:
  bool key_click_ = false;
};

}  // namespace ui
