// The mixer routine: the replay takes its tick and row steps, and the six
// channels are summed through the volume table, modulo 256.
//
// The output is cut into spans at the samples where a tick or row step is
// due; within a span no step runs, so each channel is mixed on its own, its
// state in locals, in runs up to its sample's end, and the channels' bytes
// are added into the output one channel after another (the order of the adds
// does not change a sum modulo 256). Channels that add a constant all through
// (silent, or at mix volume 0) cost no pass of their own. The result is byte
// for byte that of the plain mixer, which sums every channel sample by sample
// (tests/audio keeps it and holds the two together).
#include <cstddef>
#include <cstring>

#include "game/sound/sound.h"

namespace {

enum : uint8_t { SILENCE = 128 };
enum : uint32_t {
  SPAN_MOST = 1024,            // samples mixed per pass, so that the span stays in the cache
  POSITION_FRACTION = 12,      // bits of a read position below the byte
};

// One channel during a span: the record's fields and the live addresses.
struct Voice {
  uint32_t position;           // 20.12 from start
  uint32_t step;
  const uint8_t* start;
  const uint8_t* end;
  const uint8_t* loop;         // null: one-shot
  const uint8_t* volume;       // the volume table's row of the channel's mix volume
  uint32_t level;              // the mix volume itself: at 0 its row holds only 0
  uint8_t active;
};

// The inner loop: `count` bytes of a sample read from position on by step,
// through the volume row, added to out; the position after them. Nothing
// here aliases: the output is neither the sample nor the volume table.
uint32_t AddSamples(uint8_t* __restrict out, const uint8_t* __restrict data, const uint8_t* __restrict volume,
                    uint32_t position, uint32_t step, uint32_t count) {
  for (uint32_t j = 0; j < count; j++) {
    out[j] = static_cast<uint8_t>(out[j] + volume[data[position >> POSITION_FRACTION]]);
    position += step;
  }
  return position;
}

// Adds `count` samples of a channel that reads its sample (kSounding) or
// adds its rest level, to out. The caller has made sure that every one of
// them reads below the end and that the position does not wrap.
template <bool kSounding>
void AddRun(Voice* v, uint8_t* out, uint32_t count) {
  const uint8_t* volume = v->volume;
  uint32_t position = v->position;
  const uint32_t step = v->step;
  if (kSounding) {
    position = AddSamples(out, v->start, v->volume, position, step, count);
  } else {
    const uint8_t rest = volume[SILENCE];
    if (rest != 0) {
      for (uint32_t j = 0; j < count; j++) out[j] = static_cast<uint8_t>(out[j] + rest);
    }
    position += step * count;
  }
  v->position = position;
}

// Samples from the voice's position on that read below its end, at most
// `most`; 0 when this sample reaches it. Positions below an end are under
// 2^28 and never wrap. A run that outlasts `most` needs no division; callers
// ask with the span's length, so a capped run never runs out within it.
uint32_t Inside(const Voice* v, uint32_t most) {
  const ptrdiff_t length = v->end - v->start;
  if (length <= 0) return 0;
  const uint32_t limit = uint32_t(length) << POSITION_FRACTION;
  if (v->position >= limit) return 0;
  const uint32_t room = limit - v->position;
  if (uint64_t(most - 1) * v->step < room) return most;
  return (room - 1) / v->step + 1;
}

// The sample at which the read reaches the end: a one-shot channel falls
// silent, a looped one goes back to its loop start (the fraction past the
// end is dropped) and plays that byte.
void ReachEnd(Voice* v, uint8_t* out) {
  v->position += v->step;
  if (v->loop == nullptr) {
    v->active = 0;
    *out = static_cast<uint8_t>(*out + v->volume[SILENCE]);
    return;
  }
  v->position = 0;
  v->start = v->loop;
  *out = static_cast<uint8_t>(*out + v->volume[v->active != 0 ? v->start[0] : uint8_t(SILENCE)]);
}

void MixVoice(Voice* v, uint8_t* out, uint32_t count) {
  uint32_t inside = Inside(v, count);
  uint32_t loopInside = UINT32_MAX;  // the same from the loop start, once a pass has come round
  bool loopKnown = false;
  uint32_t i = 0;
  while (i < count) {
    if (v->active == 0 && v->loop == nullptr) {
      AddRun<false>(v, out + i, count - i);  // silent to the end of the span: nothing more can happen
      return;
    }
    if (inside == 0) {
      ReachEnd(v, out + i);
      i++;
      if (v->loop != nullptr) {
        if (!loopKnown) loopInside = Inside(v, count);
        loopKnown = true;
        inside = loopInside;
      }
      continue;
    }
    const uint32_t run = inside < count - i ? inside : count - i;
    // at mix volume 0 every byte adds 0, as silence does
    if (v->active != 0 && v->level != 0) {
      AddRun<true>(v, out + i, run);
    } else {
      AddRun<false>(v, out + i, run);
    }
    i += run;
    inside -= run;
  }
}

// Mixes `count` samples with no replay step among them. A channel that
// neither sounds nor loops only adds its rest level all through: those are
// summed first and the output starts from them.
void MixSpan(SoundRecord* s, ChannelLinks* links, uint8_t* out, uint32_t count) {
  uint8_t rest = 0;
  for (int k = 0; k < MIX_CHANNELS; k++) {
    MixChannel& c = s->channels[k];
    if (c.active != 0 || links[k].loop != nullptr) continue;
    rest = static_cast<uint8_t>(rest + s->volumeTable[c.mixVolume][SILENCE]);
    c.position += c.step * count;
  }
  std::memset(out, rest, count);
  for (int k = 0; k < MIX_CHANNELS; k++) {
    MixChannel& c = s->channels[k];
    ChannelLinks& link = links[k];
    if (c.active == 0 && link.loop == nullptr) continue;
    Voice v{c.position, c.step, link.start, link.end, link.loop, s->volumeTable[c.mixVolume], c.mixVolume, c.active};
    MixVoice(&v, out, count);
    c.position = v.position;
    c.active = v.active;
    link.start = v.start;
  }
}

// Samples until a step counter reaches its limit: the next step runs on the
// sample after them (at once again when the limit is already passed).
uint32_t ToStep(uint32_t counter, uint32_t limit) { return counter < limit ? limit - counter : 1; }

}  // namespace

void ModMix(void* data, uint8_t* out, uint32_t count) {
  if (data == nullptr) {
    std::memset(out, SILENCE, count);
    return;
  }
  auto* s = reinterpret_cast<SoundRecord*>(static_cast<uint8_t*>(data) - offsetof(SoundRecord, channels));
  ChannelLinks* links = ModLinks()->channels;
  SoundGuard hold;
  uint32_t n = 0;
  while (n < count) {
    uint32_t span = count - n < SPAN_MOST ? count - n : uint32_t(SPAN_MOST);
    const bool running = s->musicRunning == 1;
    if (running) {
      if (s->tickCounter >= s->samplesPerTick) {
        s->tickCounter = 0;
        ModTickStep(s);
      }
      if (s->rowCounter >= s->samplesPerRow) {
        s->rowCounter = 0;
        ModRowStep(s);
      }
      const uint32_t toTick = ToStep(s->tickCounter, s->samplesPerTick);
      const uint32_t toRow = ToStep(s->rowCounter, s->samplesPerRow);
      if (toTick < span) span = toTick;
      if (toRow < span) span = toRow;
    }
    MixSpan(s, links, out + n, span);
    if (running) {
      s->tickCounter += span;
      s->rowCounter += span;
    }
    n += span;
  }
}
