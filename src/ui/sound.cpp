#include "ui/sound.h"

#include "ui/toolkit.h"

namespace ui {
namespace {

void Play(const SoundEvent& event) { CurrentBackend().Play(event); }

}  // namespace

void Sound::Tone(int hertz, int ms) {
  Play({SoundEvent::Kind::Tone, hertz, ms});
  Delay(ms);
}

void Sound::TwoToneBeep() {
  Tone(800, 150);
  Play({SoundEvent::Kind::JoinedTone, 600, 100});
  Delay(100);
}

void Sound::Tick(int hertz, int ms) {
  Play({SoundEvent::Kind::Tick, hertz, ms});
  Delay(ms);
}

void Sound::Click() { Play({SoundEvent::Kind::Click, 1000, 5}); }

void Sound::SetTypematic(int rate_code, int delay_code) { Play({SoundEvent::Kind::Typematic, rate_code, delay_code}); }

}  // namespace ui
