// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer routine: the replay takes its tick and row steps, and the six
// channels are summed through the volume table, modulo 256.
//
// The output is cut into spans at the samples where a tick or row step is
// due; within a span no step runs, so the channels are mixed with their state
// in locals, in runs cut wherever one reaches its sample's end. On the vector
// loop (game/sound/mod_mix_vector.cpp) a channel is mixed alone, 16 samples
// a pass; otherwise two at a time, a pair's bytes summed so that the output
// is read and written once per pair (the order of the adds does not change a
// sum modulo 256). The first pass writes the output from the constant the
// idle channels add. Channels that add a constant all through (silent, or at
// mix volume 0) read no sample. The result is byte for byte that of the plain
// mixer, which sums every channel sample by sample (tests/audio keeps it and
// holds the two together).
#include <cstddef>
#include <cstring>

#include "game/sound/sound.h"

namespace {

enum : uint8_t { SILENCE = MIX_SILENCE };
enum : uint32_t {
  SPAN_MOST = 1024,            // samples mixed per pass, so that the span stays in the cache
  POSITION_FRACTION = MIX_POSITION_FRACTION,
};

// One channel during a span: the record's fields and the live addresses
// (at mix volume 0 the volume row holds only 0).
struct Voice : MixVoice {
  const uint8_t* volume;       // the volume table's row of the channel's mix volume
};

// A sounding voice in a pass: what the inner loop reads.
struct Read {
  const uint8_t* data;
  const uint8_t* volume;
  uint32_t position;
  uint32_t step;
};

// The byte a read position reads, the position moved on by its step.
inline uint32_t Take(uint32_t* position, uint32_t step) {
  const uint32_t at = *position >> POSITION_FRACTION;
  *position += step;
  return at;
}

// The inner loops: `count` output samples, each the sum of `bias` and the
// voices' bytes read from their positions on by their steps, through their
// volume rows, added to out (kWrite: written over it, which the first pass
// of a span does; kBias: bias is not 0). Nothing here aliases: the output is
// neither a sample nor the volume table. Unrolled late, so that the bytes
// are not packed into a vector store.
template <bool kWrite, bool kBias>
void AddSamples(uint8_t* __restrict out, const Read& a, uint8_t bias, uint32_t count) {
  const uint8_t* __restrict data = a.data;
  const uint8_t* __restrict volume = a.volume;
  uint32_t position = a.position;
  const uint32_t step = a.step;
  auto one = [&](uint8_t* to) {
    const uint8_t add = volume[data[Take(&position, step)]];
    const uint8_t from = kWrite ? (kBias ? bias : uint8_t(0)) : static_cast<uint8_t>(kBias ? *to + bias : *to);
    *to = static_cast<uint8_t>(from + add);
  };
  uint8_t* const last = out + count;
#pragma GCC unroll 4
  for (; out != last; out++) one(out);
}

// The same for two voices at once: the output is touched once for both.
template <bool kWrite, bool kBias>
void AddSamples(uint8_t* __restrict out, const Read& a, const Read& b, uint8_t bias, uint32_t count) {
  const uint8_t* __restrict dataA = a.data;
  const uint8_t* __restrict volumeA = a.volume;
  const uint8_t* __restrict dataB = b.data;
  const uint8_t* __restrict volumeB = b.volume;
  uint32_t positionA = a.position, positionB = b.position;
  const uint32_t stepA = a.step, stepB = b.step;
  auto one = [&](uint8_t* to) {
    const uint8_t add = static_cast<uint8_t>(volumeA[dataA[Take(&positionA, stepA)]] +
                                             volumeB[dataB[Take(&positionB, stepB)]]);
    const uint8_t from = kWrite ? (kBias ? bias : uint8_t(0)) : static_cast<uint8_t>(kBias ? *to + bias : *to);
    *to = static_cast<uint8_t>(from + add);
  };
  uint8_t* const last = out + count;
#pragma GCC unroll 4
  for (; out != last; out++) one(out);
}

// Picks the inner loop for a bias.
template <bool kWrite, typename... Reads>
void AddBiased(uint8_t* out, uint8_t bias, uint32_t count, const Reads&... reads) {
  if (bias == 0) {
    AddSamples<kWrite, false>(out, reads..., bias, count);
  } else {
    AddSamples<kWrite, true>(out, reads..., bias, count);
  }
}

// Adds (kWrite: writes `base` plus) `count` samples of the voices to out and
// moves them on. A voice that does not sound adds its rest level all
// through, so it costs the pass no read (at mix volume 0 every byte adds 0,
// as silence does). The caller has made sure that every sample reads below
// its end and that no position wraps.
template <int N, bool kWrite>
void AddRun(Voice* const* v, uint8_t* out, uint32_t count, uint8_t base) {
  static_assert(N == 1 || N == 2);
  Read r[N] = {};
  int sounding = 0;
  uint8_t bias = kWrite ? base : uint8_t(0);
  for (int k = 0; k < N; k++) {
    if (v[k]->active != 0 && v[k]->level != 0) {
      r[sounding++] = Read{v[k]->start, v[k]->volume, v[k]->position, v[k]->step};
    } else {
      bias = static_cast<uint8_t>(bias + v[k]->volume[SILENCE]);
    }
    v[k]->position += v[k]->step * count;
  }
  if constexpr (N == 2) {
    if (sounding == 2) {
      AddBiased<kWrite>(out, bias, count, r[0], r[1]);
      return;
    }
  }
  if (sounding == 1) {
    AddBiased<kWrite>(out, bias, count, r[0]);
  } else if (kWrite) {
    std::memset(out, bias, count);
  } else if (bias != 0) {
    for (uint32_t j = 0; j < count; j++) out[j] = static_cast<uint8_t>(out[j] + bias);
  }
}

// Samples from the voice's position on that read below its end, at most
// `most`; callers ask with the span's length, so a capped run never runs out
// within it.
uint32_t Inside(const Voice* v, uint32_t most) {
  const ptrdiff_t length = v->end - v->start;
  return length <= 0 ? 0 : ModReadInside(v->position, uint32_t(length), v->step, most);
}

// The byte a voice adds at a sample that reads below its end.
uint8_t ByteAt(Voice* v) {
  const uint8_t at = v->active != 0 ? v->start[v->position >> POSITION_FRACTION] : uint8_t(SILENCE);
  v->position += v->step;
  return v->volume[at];
}

// The byte at the sample at which the read reaches the end: a one-shot
// channel falls silent, a looped one goes back to its loop start (the
// fraction past the end is dropped) and plays that byte.
uint8_t ReachEnd(Voice* v) {
  v->position += v->step;
  if (v->loop == nullptr) {
    v->active = 0;
    return v->volume[SILENCE];
  }
  v->position = 0;
  v->start = v->loop;
  return v->volume[v->active != 0 ? v->start[0] : uint8_t(SILENCE)];
}

// One voice in a group, with what it has left before its end.
struct Member {
  Voice* voice;
  uint32_t inside;      // samples before the end, as Inside gives them
  uint32_t loopInside;  // the same from the loop start, once a pass has come round
  bool loopKnown;
};

// Mixes `count` samples of the N voices together into out (kWrite: over it,
// from `base`), in runs cut wherever one of them reaches its end. A voice
// that falls silent for good only adds its rest level to the end of the span
// and leaves the group.
template <int N, bool kWrite>
void MixGroup(Member* m, uint8_t* out, uint32_t count, uint8_t base) {
  uint32_t i = 0;
  while (i < count) {
    for (int k = 0; k < N; k++) {
      Voice* v = m[k].voice;
      if (v->active != 0 || v->loop != nullptr) continue;
      Voice* one[1] = {v};
      AddRun<1, kWrite>(one, out + i, count - i, base);  // silent to the end of the span: nothing more can happen
      if constexpr (N > 1) {
        for (int q = k; q + 1 < N; q++) m[q] = m[q + 1];
        MixGroup<N - 1, false>(m, out + i, count - i, 0);
      }
      return;
    }
    uint32_t run = count - i;
    for (int k = 0; k < N; k++) run = m[k].inside < run ? m[k].inside : run;
    if (run == 0) {
      // a sample at which some voice reaches its end: each voice on its own
      uint8_t sum = kWrite ? base : out[i];
      for (int k = 0; k < N; k++) {
        Member& e = m[k];
        if (e.inside != 0) {
          sum = static_cast<uint8_t>(sum + ByteAt(e.voice));
          e.inside--;
          continue;
        }
        sum = static_cast<uint8_t>(sum + ReachEnd(e.voice));
        if (e.voice->loop != nullptr) {
          if (!e.loopKnown) e.loopInside = Inside(e.voice, count);
          e.loopKnown = true;
          e.inside = e.loopInside;
        }
      }
      out[i] = sum;
      i++;
      continue;
    }
    Voice* v[N];
    for (int k = 0; k < N; k++) v[k] = m[k].voice;
    AddRun<N, kWrite>(v, out + i, run, base);
    for (int k = 0; k < N; k++) m[k].inside -= run;
    i += run;
  }
}

// Mixes `count` samples with no replay step among them. A channel that
// neither sounds nor loops only adds its rest level all through: those are
// summed first, and the first pass writes the output from them.
void MixSpan(SoundRecord* s, ChannelLinks* links, uint8_t* out, uint32_t count, const uint8_t* outEnd, bool vectors) {
  uint8_t rest = 0;
  Voice voices[MIX_CHANNELS];
  Member group[MIX_CHANNELS];
  int live = 0;
  for (int k = 0; k < MIX_CHANNELS; k++) {
    MixChannel& c = s->channels[k];
    const ChannelLinks& link = links[k];
    if (c.active == 0 && link.loop == nullptr) {
      rest = static_cast<uint8_t>(rest + s->volumeTable[c.mixVolume][SILENCE]);
      c.position += c.step * count;
      continue;
    }
    voices[k] = Voice{{c.position, c.step, link.start, link.end, link.loop, c.mixVolume, c.active},
                      s->volumeTable[c.mixVolume]};
    group[live] = Member{&voices[k], Inside(&voices[k], count), 0, false};
    live++;
  }
  // two voices per pass, the first pass writing the output: it is read and
  // written once for both
  if (live == 0) {
    std::memset(out, rest, count);
  } else if (vectors) {
    // the vector loop touches the output once per 16 samples of a voice:
    // one voice a pass, its runs cut only at its own ends
    for (int k = 0; k < live; k++) {
      Voice* v = group[k].voice;
      if (ModVectorsFit(*v)) {
        ModVectorVoice(v, out, outEnd, count, k == 0 ? rest : uint8_t(0), k == 0);
      } else if (k == 0) {
        MixGroup<1, true>(group + k, out, count, rest);
      } else {
        MixGroup<1, false>(group + k, out, count, 0);
      }
    }
  } else if (live == 1) {
    MixGroup<1, true>(group, out, count, rest);
  } else {
    MixGroup<2, true>(group, out, count, rest);
    int k = 2;
    for (; k + 2 <= live; k += 2) MixGroup<2, false>(group + k, out, count, 0);
    if (k < live) MixGroup<1, false>(group + k, out, count, 0);
  }
  for (int k = 0; k < MIX_CHANNELS; k++) {
    MixChannel& c = s->channels[k];
    ChannelLinks& link = links[k];
    if (c.active == 0 && link.loop == nullptr) continue;
    c.position = voices[k].position;
    c.active = voices[k].active;
    link.start = voices[k].start;
  }
}

// Samples until a step counter reaches its limit: the next step runs on the
// sample after them (at once again when the limit is already passed).
uint32_t ToStep(uint32_t counter, uint32_t limit) { return counter < limit ? limit - counter : 1; }

}  // namespace

// Positions below an end never wrap; a run that outlasts `most` needs no
// division.
uint32_t ModReadInside(uint32_t position, uint32_t length, uint32_t step, uint32_t most) {
  const uint32_t limit = length << POSITION_FRACTION;
  if (position >= limit) return 0;
  const uint32_t room = limit - position;
  if (uint64_t(most - 1) * step < room) return most;
  return (room - 1) / step + 1;
}

void ModMix(void* data, uint8_t* out, uint32_t count) {
  if (data == nullptr) {
    std::memset(out, SILENCE, count);
    return;
  }
  auto* s = reinterpret_cast<SoundRecord*>(static_cast<uint8_t*>(data) - offsetof(SoundRecord, channels));
  ChannelLinks* links = ModLinks()->channels;
  SoundGuard hold;
  const bool vectors = ModVectorsOn();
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
    MixSpan(s, links, out + n, span, out + count, vectors);
    if (running) {
      s->tickCounter += span;
      s->rowCounter += span;
    }
    n += span;
  }
}
