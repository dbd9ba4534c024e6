// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/audio/mix_plain.h"

#include <cstddef>
#include <cstring>

#include "game/sound/sound.h"

namespace {

// Each output byte is the sum of one volume-scaled byte per channel, and music ticks and rows run
// just before the sample on which they fall due.
enum : uint8_t { SILENCE = 128 };

uint8_t MixChannelByte(const SoundRecord* s, MixChannel& c, ChannelLinks& link) {
  const uint32_t at = c.position >> 12;
  c.position += c.step;
  if (static_cast<ptrdiff_t>(at) >= link.end - link.start) {
    if (link.loop == nullptr) {
      c.active = 0;
      return s->volumeTable[c.mixVolume][SILENCE];
    }
    // The overshoot past the end is dropped and the next call reads at 0 too, so the loop's first
    // byte is mixed at least twice on a wrap.
    c.position = 0;
    link.start = link.loop;
    return s->volumeTable[c.mixVolume][c.active != 0 ? link.start[0] : uint8_t(SILENCE)];
  }
  return s->volumeTable[c.mixVolume][c.active != 0 ? link.start[at] : uint8_t(SILENCE)];
}

}  // namespace

void ModMixPlain(void* data, uint8_t* out, uint32_t count) {
  if (data == nullptr) {
    std::memset(out, SILENCE, count);
    return;
  }
  // data must point at the record's channels field; stepping back by that field's offset gives the
  // record itself.
  auto* s = reinterpret_cast<SoundRecord*>(static_cast<uint8_t*>(data) - offsetof(SoundRecord, channels));
  ChannelLinks* links = ModLinks()->channels;
  SoundGuard hold;
  for (uint32_t n = 0; n < count; n++) {
    if (s->musicRunning == 1) {
      if (s->tickCounter >= s->samplesPerTick) {
        s->tickCounter = 0;
        ModTickStep(s);
      }
      if (s->rowCounter >= s->samplesPerRow) {
        s->rowCounter = 0;
        ModRowStep(s);
      }
    }
    uint8_t sum = 0;
    for (int k = 0; k < MIX_CHANNELS; k++) sum = static_cast<uint8_t>(sum + MixChannelByte(s, s->channels[k], links[k]));
    out[n] = sum;
    if (s->musicRunning == 1) {
      s->tickCounter++;
      s->rowCounter++;
    }
  }
}
