// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects: the 32 effect samples and their playing on channels 4 and 5
// (and 0 to 3 as well while the music is stopped at volume 0).
#include <cstdint>

#include "game/sound/sound.h"

namespace {

// The caller holds the sound lock, since the links and the channel must change together for the
// mixer.
void StartEffect(SoundRecord* s, int channel, const uint8_t* data, uint16_t length, uint16_t rate, uint8_t volume) {
  MixChannel& c = s->channels[channel];
  ChannelLinks& link = ModLinks()->channels[channel];
  link.start = data;
  link.end = data + length;
  link.loop = nullptr;
  c.position = 0;
  c.frequency = rate;
  // A step has 12 fraction bits: rate 11025 at mix rate 22050 gives 2048, half a byte per output
  // sample.
  c.step = s->mixRate != 0 ? uint32_t(rate) * 4096 / s->mixRate : 0;
  c.mixVolume = ModDividedVolume(s, int32_t(s->effectVolume) * volume / MIX_VOLUME_MAX);
  c.active = 1;
}

// Compared as integers, because ordering pointers into different blocks has no defined meaning.
// The end counts as inside, and an empty slot, null with size 0, matches nothing.
bool PointsInto(const uint8_t* address, const uint8_t* block, uint16_t size) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  const auto first = reinterpret_cast<uintptr_t>(block);
  return address != nullptr && at >= first && at <= first + size;
}

}  // namespace

void SfxPlaySample(const uint8_t* data, uint16_t length, uint16_t rate, uint8_t volume) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  if (data == nullptr) length = 0;
  SoundGuard hold;
  const int i = s->nextEffectChannel;
  if (i < 0 || i >= MIX_CHANNELS) return;
  StartEffect(s, i, data, length, rate, volume);
  // Channel 4 is doubled on 0 and 2, channel 5 on 1 and 3.
  if (s->musicRunning == 0 && s->musicVolume == 0 && i >= MIX_FIRST_EFFECT_CHANNEL) {
    StartEffect(s, i - 4, data, length, rate, volume);
    StartEffect(s, i - 2, data, length, rate, volume);
  }
  s->nextEffectChannel = static_cast<int8_t>(i + 1 >= MIX_CHANNELS ? MIX_FIRST_EFFECT_CHANNEL : i + 1);
}

void SfxPlay(uint8_t id) {
  SoundRecord* s = ModRecord();
  if (s == nullptr || id >= SFX_COUNT) return;
  // An effect that failed to load has null data and size 0, so it plays as empty yet still takes
  // its turn of the channels.
  SfxPlaySample(ModLinks()->effects[id], s->effects[id].size, SFX_RATE, MIX_VOLUME_MAX);
}

void SfxLoadAll() {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundLinks* links = ModLinks();
  for (int id = 0; id < SFX_COUNT; id++) {
    const ResourceId number = static_cast<ResourceId>(SFX_RESOURCE_BASE + id);
    links->effects[id] = static_cast<uint8_t*>(ResLoad(number));
    s->effects[id].data = 0;
    s->effects[id].size = links->effects[id] != nullptr ? ResGetSize(number) : 0;
    s->effects[id].zero = 0;
  }
}

void SfxFreeAll() {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundLinks* links = ModLinks();
  // The pointers are kept here because the links are cleared under the lock, while the release
  // waits until no channel refers to the blocks.
  uint8_t* blocks[SFX_COUNT] = {};
  {
    // no channel may go on reading a block about to be returned
    SoundGuard hold;
    for (int id = 0; id < SFX_COUNT; id++) {
      blocks[id] = links->effects[id];
      for (int k = 0; k < MIX_CHANNELS; k++) {
        ChannelLinks& link = links->channels[k];
        if (!PointsInto(link.start, blocks[id], s->effects[id].size)) continue;
        s->channels[k].active = 0;
        link.start = link.end = link.loop = nullptr;
      }
      links->effects[id] = nullptr;
      // Cleared after the channel scan, which needs the size to find the block's end.
      s->effects[id].size = 0;
    }
  }
  for (uint8_t* block : blocks) {
    if (block != nullptr) SysRelease(block);
  }
}
