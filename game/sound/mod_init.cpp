// SPDX-License-Identifier: GPL-3.0-or-later
// Game sound start-up and the closing of its stream.
#include <cstring>

#include "game/sound/sound.h"

void ModInit(uint8_t rateCode, uint8_t stereo) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  {
    SoundGuard hold;
    ModBuildTables(s);
    s->musicVolume = MIX_VOLUME_MAX;
    s->effectVolume = MIX_VOLUME_MAX;
    s->musicRunning = 0;
    s->nextEffectChannel = MIX_FIRST_EFFECT_CHANNEL;
    // A code outside the rate table leaves mixRate as it was.
    if (rateCode < SND_RATE_CODES) s->mixRate = static_cast<uint16_t>(SND_RATE_HZ[rateCode]);
    s->channelDivisor = MIX_CHANNEL_DIVISOR;
    s->channelCount = MIX_CHANNELS;
    s->stereo = stereo;
    // Zeroing clears active, so all six channels start silent; their live addresses are cleared
    // with them.
    std::memset(s->channels, 0, sizeof s->channels);
    std::memset(ModLinks()->channels, 0, sizeof ModLinks()->channels);
    s->currentModule = 0;
  }
  // Opened last, because ModMix is handed these channels and needs the tables and volumes set. A
  // failed open leaves -1 here, which ModClose checks.
  s->stream = SndOpen(rateCode, 0, stereo != 0 ? 1 : 0, ModMix, &s->channels[0]);
  if (s->stream != -1) SndStart(s->stream);
}

void ModClose() {
  SoundRecord* s = ModRecord();
  if (s == nullptr || s->stream == -1) return;
  // Stops the stream before closing it.
  SndStop(s->stream);
  SndClose(s->stream);
}
