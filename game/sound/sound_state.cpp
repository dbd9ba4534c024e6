// SPDX-License-Identifier: GPL-3.0-or-later
// The sound state: where the record and its links are, the sound lock, and
// the pitch and volume arithmetic every channel change goes through.
#include <mutex>

#include "game/sound/sound.h"

namespace {
SoundLinks gLinks;
std::mutex gSoundLock;

enum : uint32_t { AMIGA_CLOCK = 7093789 };  // Hz, the PAL clock of the period scale
}  // namespace

SoundRecord* ModRecord() {
  GameRecord* game = GameRec();
  return game != nullptr ? &game->sound : nullptr;
}

SoundLinks* ModLinks() { return &gLinks; }

SoundGuard::SoundGuard() { gSoundLock.lock(); }
SoundGuard::~SoundGuard() { gSoundLock.unlock(); }

uint8_t ModHeldVolume(int32_t volume) {
  if (volume < 0) return 0;
  if (volume > MIX_VOLUME_MAX) return MIX_VOLUME_MAX;
  return static_cast<uint8_t>(volume);
}

uint8_t ModDividedVolume(const SoundRecord* s, int32_t volume) {
  const int32_t divisor = s->channelDivisor != 0 ? s->channelDivisor : 1;
  return ModHeldVolume(volume / divisor);
}

void ModSetPitch(SoundRecord* s, int channel, uint16_t period) {
  MixChannel& c = s->channels[channel];
  c.period = period;
  const uint32_t held = period != 0 ? period : 1;
  c.frequency = AMIGA_CLOCK / (held * 2);
  c.step = s->mixRate != 0 ? static_cast<uint32_t>(uint64_t(c.frequency) * 4096 / s->mixRate) : 0;
}

void ModSetMixVolume(SoundRecord* s, int channel) {
  MixChannel& c = s->channels[channel];
  c.mixVolume = ModDividedVolume(s, int32_t(c.noteVolume) * s->musicVolume / MIX_VOLUME_MAX);
}

void ModStartChannel(SoundRecord* s, int channel, int sample, uint16_t offset) {
  SoundLinks* links = ModLinks();
  ChannelLinks& link = links->channels[channel];
  const ModSample& record = s->samples[sample];
  const uint8_t* data = links->sampleData[sample];
  link.sample = &record;
  link.start = data + offset;
  if (record.loopLength > 2) {
    link.loop = data + record.loopStart;
    link.end = link.loop + record.loopLength;  // the first pass runs to the loop's end
  } else {
    link.end = data + record.length;
    link.loop = nullptr;
  }
  s->channels[channel].position = 0;
  s->channels[channel].active = 1;
}
