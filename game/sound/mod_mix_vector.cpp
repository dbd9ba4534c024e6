// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer's vector loop (x86 with SSSE3, chosen at run time): one voice
// through a span, 16 output samples a pass, its ends and loop turns taken on
// the way. Eight samples of a voice that steps at most two bytes a sample
// read from 16 bytes in a row, so an unaligned load and a byte shuffle fetch
// them (one load for all 16 at steps of one byte or less); the volume is the
// table's formula, (s * v) >> 6, as the high half of (s << 8) * (v << 2).
// Byte for byte the scalar loop's result.
#include <atomic>
#include <cstring>

#include "game/sound/sound.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIX_HAVE_VECTORS 1
#endif

namespace {

enum : uint32_t {
  BLOCK = 16,                  // samples a pass, bytes a load
  HALF = BLOCK / 2,
  FRACTION_BITS = MIX_POSITION_FRACTION,
  FRACTION_MASK = (1u << FRACTION_BITS) - 1,
  ONE_BYTE = 1u << FRACTION_BITS,
  MOST_STEP = 2 * ONE_BYTE,
  SILENCE = MIX_SILENCE,
};

std::atomic<bool> allowed{true};

#ifdef MIX_HAVE_VECTORS

uint8_t Scaled(uint8_t sample, uint32_t level) { return static_cast<uint8_t>((sample * level) >> MIX_VOLUME_SHIFT); }

// Byte lanes kept from a pass that ends within the block: 16 0xFF then 16 0.
alignas(16) constexpr uint8_t kKeepMask[2 * BLOCK] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct Lanes {
  const uint8_t* data;
  uint32_t lastWindow;         // the last start of 16 bytes inside the sample
  uint32_t position;
  uint32_t step;
  __m128i steps;               // j * step for j = 0..7, 16-bit
  __m128i stepsHigh;           // (j + 8) * step: steps of one byte or less
  __m128i level;               // mix volume << 2 in every 16-bit lane
};

// The 16 bytes from `base` on, or the sample's last 16 when they would run
// past its end, with the lift of the indices that this costs.
__attribute__((target("ssse3"))) inline __m128i Window(const Lanes& v, uint32_t base, uint32_t* lift) {
  const uint32_t window = base < v.lastWindow ? base : v.lastWindow;
  *lift = base - window;
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data + window));
}

// Sample bytes j = 0..7 of a read from `position`: indices from its byte
// (fraction + j * step) >> 12, at most 15 for steps of at most two bytes.
__attribute__((target("ssse3"))) inline __m128i Indices(__m128i steps, uint32_t position) {
  const __m128i fraction = _mm_set1_epi16(static_cast<int16_t>(position & FRACTION_MASK));
  return _mm_srli_epi16(_mm_add_epi16(steps, fraction), FRACTION_BITS);
}

__attribute__((target("ssse3"))) inline __m128i Lift(__m128i index, uint32_t lift) {
  return lift == 0 ? index : _mm_add_epi8(index, _mm_set1_epi8(static_cast<char>(lift)));
}

// The voice's next 16 samples, moved on past them.
__attribute__((target("ssse3"))) inline __m128i Fetch(Lanes* v) {
  const uint32_t p = v->position;
  __m128i got;
  uint32_t lift = 0;
  if (v->step <= ONE_BYTE) {
    const __m128i index = _mm_packus_epi16(Indices(v->steps, p), Indices(v->stepsHigh, p));
    const __m128i bytes = Window(*v, p >> FRACTION_BITS, &lift);
    got = _mm_shuffle_epi8(bytes, Lift(index, lift));
  } else {
    // each half from its own 16 bytes; the index lanes of the other half
    // are never used
    const uint32_t q = p + HALF * v->step;
    const __m128i index = _mm_packus_epi16(Indices(v->steps, p), Indices(v->steps, q));
    const __m128i first = Window(*v, p >> FRACTION_BITS, &lift);
    const __m128i low = _mm_shuffle_epi8(first, Lift(index, lift));
    const __m128i second = Window(*v, q >> FRACTION_BITS, &lift);
    const __m128i high = _mm_shuffle_epi8(second, Lift(index, lift));
    got = _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(high), _mm_castsi128_pd(low)));
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, got), v->level);
  const __m128i b = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, got), v->level);
  got = _mm_packus_epi16(a, b);
  v->position = p + BLOCK * v->step;
  return got;
}

// Adds (kWrite: writes) `add` plus `count` samples of the voice to out; the
// voice reads below its end all through.
template <bool kWrite>
__attribute__((target("ssse3"))) void AddRun(Lanes* v, uint8_t* out, const uint8_t* outEnd, uint32_t count,
                                             __m128i add) {
  uint32_t i = 0;
  for (; i + BLOCK <= count; i += BLOCK) {
    auto* at = reinterpret_cast<__m128i*>(out + i);
    const __m128i from = kWrite ? add : _mm_add_epi8(_mm_loadu_si128(at), add);
    _mm_storeu_si128(at, _mm_add_epi8(from, Fetch(v)));
  }
  const uint32_t left = count - i;
  if (left == 0) return;
  // the last few samples: the lanes past them read bytes nobody keeps, and
  // the output past them stays as it is
  if (outEnd - (out + i) >= ptrdiff_t(BLOCK)) {
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepMask + BLOCK - left));
    auto* at = reinterpret_cast<__m128i*>(out + i);
    const __m128i old = _mm_loadu_si128(at);
    const __m128i sum = _mm_add_epi8(kWrite ? add : _mm_add_epi8(old, add), Fetch(v));
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, sum), _mm_andnot_si128(keep, old)));
    return;
  }
  alignas(16) uint8_t rest[BLOCK] = {};
  std::memcpy(rest, out + i, left);
  auto* at = reinterpret_cast<__m128i*>(rest);
  const __m128i from = kWrite ? add : _mm_add_epi8(_mm_load_si128(at), add);
  _mm_store_si128(at, _mm_add_epi8(from, Fetch(v)));
  std::memcpy(out + i, rest, left);
}

void Point(Lanes* v, const uint8_t* data, uint32_t length, uint32_t position) {
  v->data = data;
  v->lastWindow = length - BLOCK;
  v->position = position;
}

template <bool kWrite>
__attribute__((target("ssse3"))) void Mix(MixVoice* m, uint8_t* out, const uint8_t* outEnd, uint32_t count,
                                               uint8_t bias) {
  Lanes v;
  const auto s = static_cast<int16_t>(m->step);
  v.step = m->step;
  v.steps = _mm_setr_epi16(0, s, int16_t(2 * s), int16_t(3 * s), int16_t(4 * s), int16_t(5 * s), int16_t(6 * s),
                           int16_t(7 * s));
  v.stepsHigh = _mm_add_epi16(v.steps, _mm_set1_epi16(int16_t(HALF * m->step)));
  v.level = _mm_set1_epi16(static_cast<int16_t>(m->level << 2));
  const __m128i add = _mm_set1_epi8(static_cast<char>(bias));
  uint32_t length = uint32_t(m->end - m->start);
  uint32_t loopRun = 0;  // samples of a turn of the loop after its first byte; 0: not yet known
  uint32_t i = 0;
  uint32_t run = ModReadInside(m->position, length, m->step, count);
  while (true) {
    Point(&v, m->start, length, m->position);
    AddRun<kWrite>(&v, out + i, outEnd, run, add);
    m->position += run * m->step;
    i += run;
    if (i == count) return;
    // the sample at which the read reaches the end
    m->position += m->step;
    uint8_t& at = out[i];
    const uint8_t from = kWrite ? bias : at;
    i++;
    if (m->loop == nullptr) {
      // a one-shot voice falls silent: its rest level to the end of the span
      m->active = 0;
      const uint8_t rest = Scaled(SILENCE, m->level);
      at = static_cast<uint8_t>(from + rest);
      const uint32_t left = count - i;
      uint8_t* to = out + i;
      if (kWrite) {
        std::memset(to, static_cast<uint8_t>(bias + rest), left);
      } else if (rest != 0) {
        for (uint32_t j = 0; j < left; j++) to[j] = static_cast<uint8_t>(to[j] + rest);
      }
      m->position += left * m->step;
      return;
    }
    // a looped one goes back to its loop start, dropping the fraction, and
    // plays that byte
    m->position = 0;
    m->start = m->loop;
    length = uint32_t(m->end - m->loop);
    at = static_cast<uint8_t>(from + Scaled(m->start[0], m->level));
    if (i == count) return;
    if (loopRun == 0) loopRun = ModReadInside(0, length, m->step, ~0u);
    run = loopRun < count - i ? loopRun : count - i;
  }
}

bool Supported() {
  static const bool supported = __builtin_cpu_supports("ssse3");
  return supported;
}

#endif

}  // namespace

void ModMixVectors(bool allow) { allowed.store(allow, std::memory_order_relaxed); }

bool ModVectorsOn() {
#ifdef MIX_HAVE_VECTORS
  return allowed.load(std::memory_order_relaxed) && Supported();
#else
  return false;
#endif
}

bool ModVectorsFit(const MixVoice& v) {
  const ptrdiff_t length = v.end - v.start;
  return v.active != 0 && v.level != 0 && v.level <= MIX_VOLUME_MAX && v.step <= MOST_STEP &&
         length >= ptrdiff_t(BLOCK) && (v.loop == nullptr || v.end - v.loop >= ptrdiff_t(BLOCK));
}

void ModVectorVoice(MixVoice* voice, uint8_t* out, const uint8_t* outEnd, uint32_t count, uint8_t bias, bool write) {
#ifdef MIX_HAVE_VECTORS
  if (write) {
    Mix<true>(voice, out, outEnd, count, bias);
  } else {
    Mix<false>(voice, out, outEnd, count, bias);
  }
#else
  (void)voice;
  (void)out;
  (void)outEnd;
  (void)count;
  (void)bias;
  (void)write;
#endif
}
