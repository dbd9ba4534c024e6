// SPDX-License-Identifier: GPL-3.0-or-later
// Which 32-pixel blocks of the screen changed since the last whole present:
// one bit a block, the presented copy brought up to date on the way.
#include <cstring>

#include "engine/gfx/gfx.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {
enum : int {
  STRETCH_BLOCKS = 8,                                    // blocks looked at together: one byte of the mask
  STRETCH_BYTES = STRETCH_BLOCKS * GFX_PRESENT_BLOCK,   // 256
  MASK_BITS = 64,                                        // blocks a mask word holds
};

// True when count bytes (a multiple of 32) of a and b are equal. The
// compiler's vector type compares 16 bytes a step (SSE2 on x86-64); a
// WebAssembly build, which has no SIMD128, a third faster in four 64-bit
// words a step, each its own chain (there the vector type costs more).
#if defined(__wasm__) && !defined(__wasm_simd128__)
template <int count>
bool Same(const uint8_t* a, const uint8_t* b) {
  uint64_t d0 = 0, d1 = 0, d2 = 0, d3 = 0;
  for (int i = 0; i < count; i += 32) {
    uint64_t x[4], y[4];
    std::memcpy(x, a + i, sizeof x);
    std::memcpy(y, b + i, sizeof y);
    d0 |= x[0] ^ y[0];
    d1 |= x[1] ^ y[1];
    d2 |= x[2] ^ y[2];
    d3 |= x[3] ^ y[3];
  }
  return (d0 | d1 | d2 | d3) == 0;
}
#else
typedef uint64_t Lanes __attribute__((vector_size(16)));
template <int count>
bool Same(const uint8_t* a, const uint8_t* b) {
  Lanes differ = {0, 0};
  for (int i = 0; i < count; i += 16) {
    Lanes x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    differ |= x ^ y;
  }
  return (differ[0] | differ[1]) == 0;
}
#endif

void PutBit(uint64_t* changed, size_t block) { changed[block / MASK_BITS] |= uint64_t{1} << (block % MASK_BITS); }

// One block at a time: the blocks past the last whole stretch.
void MarkBlocks(const uint8_t* source, uint8_t* shown, size_t first, size_t end, uint64_t* changed) {
  for (size_t b = first; b < end; b++) {
    const size_t at = b * GFX_PRESENT_BLOCK;
    if (Same<GFX_PRESENT_BLOCK>(source + at, shown + at)) continue;
    std::memcpy(shown + at, source + at, GFX_PRESENT_BLOCK);
    PutBit(changed, b);
  }
}

// In play most of the screen stays as it was: a whole stretch is passed over
// at once, and only a stretch that differs is looked at block by block.
void MarkPlain(const uint8_t* source, uint8_t* shown, size_t blocks, uint64_t* changed) {
  const size_t stretches = blocks / STRETCH_BLOCKS;
  for (size_t s = 0; s < stretches; s++) {
    const size_t at = s * STRETCH_BYTES;
    if (Same<STRETCH_BYTES>(source + at, shown + at)) continue;
    MarkBlocks(source, shown, s * STRETCH_BLOCKS, (s + 1) * STRETCH_BLOCKS, changed);
  }
  MarkBlocks(source, shown, stretches * STRETCH_BLOCKS, blocks, changed);
}

#if defined(__x86_64__) || defined(__i386__)
// AVX2 compares a block in one step and keeps each block's result: a stretch
// is read once, its mask byte made from the results in registers, and the
// whole stretch stored into shown when any block differs (storing the equal
// blocks again changes nothing).
__attribute__((target("avx2"))) __m256i Load32(const uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) uint32_t StretchMaskAvx2(const uint8_t* source, uint8_t* shown) {
  __m256i equal[STRETCH_BLOCKS];
  __m256i all = _mm256_set1_epi8(-1);
#pragma GCC unroll 8  // the results stay in registers
  for (int k = 0; k < STRETCH_BLOCKS; k++) {
    equal[k] = _mm256_cmpeq_epi8(Load32(source + k * GFX_PRESENT_BLOCK), Load32(shown + k * GFX_PRESENT_BLOCK));
    all = _mm256_and_si256(all, equal[k]);
  }
  if (_mm256_movemask_epi8(all) == -1) return 0;
  uint32_t mask = 0;
#pragma GCC unroll 8
  for (int k = 0; k < STRETCH_BLOCKS; k++) {
    mask |= static_cast<uint32_t>(_mm256_movemask_epi8(equal[k]) != -1) << k;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(shown + k * GFX_PRESENT_BLOCK), Load32(source + k * GFX_PRESENT_BLOCK));
  }
  return mask;
}

__attribute__((target("avx2"))) void MarkAvx2(const uint8_t* source, uint8_t* shown, size_t blocks,
                                              uint64_t* changed) {
  const size_t stretches = blocks / STRETCH_BLOCKS;
  for (size_t s = 0; s < stretches; s++) {
    const uint32_t mask = StretchMaskAvx2(source + s * STRETCH_BYTES, shown + s * STRETCH_BYTES);
    const size_t first = s * STRETCH_BLOCKS;
    changed[first / MASK_BITS] |= uint64_t{mask} << (first % MASK_BITS);
  }
  MarkBlocks(source, shown, stretches * STRETCH_BLOCKS, blocks, changed);
}
#endif

typedef void (*MarkRoutine)(const uint8_t* source, uint8_t* shown, size_t blocks, uint64_t* changed);

// The compare for this processor, chosen once.
#if defined(__x86_64__) || defined(__i386__)
MarkRoutine PickMark() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? MarkAvx2 : MarkPlain;
}
#else
MarkRoutine PickMark() { return MarkPlain; }
#endif
}  // namespace

void GfxMarkChangedBlocks(const uint8_t* source, uint8_t* shown, size_t blocks, uint64_t* changed) {
  static const MarkRoutine mark = PickMark();
  std::memset(changed, 0, (blocks + MASK_BITS - 1) / MASK_BITS * sizeof(uint64_t));
  mark(source, shown, blocks, changed);
}

void GfxMarkChangedBlocksPlain(const uint8_t* source, uint8_t* shown, size_t blocks, uint64_t* changed) {
  std::memset(changed, 0, (blocks + MASK_BITS - 1) / MASK_BITS * sizeof(uint64_t));
  MarkPlain(source, shown, blocks, changed);
}
