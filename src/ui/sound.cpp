#include "ui/sound.h"

#include "ui/toolkit.h"

namespace ui {

void Sound::Tone(int hertz, int ms) {
  log_.push_back({SoundEvent::Tone, hertz, ms});
  if (HasBackend()) CurrentBackend().Bell();
  Delay(ms);
}

void Sound::TwoToneBeep() {
  Tone(800, 150);
  log_.push_back({SoundEvent::Tone, 600, 100});
  Delay(100);
}

void Sound::Tick(int hertz, int ms) {
  log_.push_back({SoundEvent::Tone, hertz, ms});
  Delay(ms);
}

void Sound::Click() { log_.push_back({SoundEvent::Click, 1000, 5}); }

void Sound::SetTypematic(int rate_code, int delay_code) {
  log_.push_back({SoundEvent::Typematic, rate_code, delay_code});
}

}  // namespace ui
