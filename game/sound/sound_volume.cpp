// SPDX-License-Identifier: GPL-3.0-or-later
// The music and effect volume settings, 0 to 64.
#include "game/sound/sound.h"

uint8_t SfxGetVolume() {
  SoundRecord* s = ModRecord();
  return s != nullptr ? s->effectVolume : 0;
}

void SfxSetVolume(int8_t volume) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  // Channels already sounding keep their mixVolume; StartEffect picks up the new setting.
  s->effectVolume = ModHeldVolume(volume);
}

uint8_t ModGetVolume() {
  SoundRecord* s = ModRecord();
  return s != nullptr ? s->musicVolume : 0;
}

void ModSetVolume(int8_t volume) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  // No channel is changed here; the setting counts when a mix volume is next worked out, as in
  // ModSetMixVolume.
  s->musicVolume = ModHeldVolume(volume);
}
