// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-pair table of the 5-6-5 present: two neighbouring indices read
// as one 16-bit word give both pixels in one load, half the table loads of
// colorTable alone (the present's limit). 256 KB of plain heap, made again
// from colorTable at the second present after a palette change.
#include <cstdlib>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {
enum : uint32_t { PAIR_ENTRIES = GFX_COLORS * GFX_COLORS };
}  // namespace

bool GfxCreateColorPairs() {
  EngineRecord* e = SysEngine();
  e->colorPairsState = GFX_PAIRS_STALE;
  if (e->colorPairs == nullptr) e->colorPairs = static_cast<uint32_t*>(std::malloc(PAIR_ENTRIES * sizeof(uint32_t)));
  return e->colorPairs != nullptr;
}

void GfxDestroyColorPairs() {
  EngineRecord* e = SysEngine();
  std::free(e->colorPairs);
  e->colorPairs = nullptr;
  e->colorPairsState = GFX_PAIRS_STALE;
}

void GfxUpdateColorPairs() {
  EngineRecord* e = SysEngine();
  if (e->colorPairs == nullptr || e->colorTable == nullptr || e->colorPairsState != GFX_PAIRS_DUE) return;
  const uint16_t* table = e->colorTable;
  // entry w is the pixels of the word w's high byte (top half) and low byte:
  // in memory, in either byte order, the same two pixels as the two indices
  for (uint32_t high = 0; high < GFX_COLORS; high++) {
    uint32_t* out = e->colorPairs + high * GFX_COLORS;
    const uint32_t top = uint32_t{table[high]} << 16;
    for (int low = 0; low < GFX_COLORS; low++) out[low] = top | table[low];
  }
  e->colorPairsState = GFX_PAIRS_READY;
}
