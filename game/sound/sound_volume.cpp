// The music and effect volume settings, 0 to 64.
#include "game/sound/sound.h"

namespace {
uint8_t HeldVolume(int8_t volume) {
  if (volume < 0) return 0;
  if (volume > SND_VOLUME_MAX) return SND_VOLUME_MAX;
  return static_cast<uint8_t>(volume);
}
}  // namespace

uint8_t SfxGetVolume() {
  SoundRecord* s = ModRecord();
  return s != nullptr ? s->effectVolume : 0;
}

void SfxSetVolume(int8_t volume) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  s->effectVolume = HeldVolume(volume);
}

uint8_t ModGetVolume() {
  SoundRecord* s = ModRecord();
  return s != nullptr ? s->musicVolume : 0;
}

void ModSetVolume(int8_t volume) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  s->musicVolume = HeldVolume(volume);
}
