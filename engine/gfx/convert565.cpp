// SPDX-License-Identifier: GPL-3.0-or-later
// The presentation routines: palette indices -> the frame bitmap's pixels,
// 5-6-5 through colorTable (or two at a time through colorPairs) or RGBA
// through colorTableRGBA; a whole present converts only the runs of blocks
// that changed.
#include <algorithm>
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {
enum : int {
  MARK_CHUNK = 4096,  // blocks marked at once: a 240 x 320 screen's 2400 in one go
  MASK_BITS = 64,     // blocks a mask word holds
};

// What a present converts through: colorTable or colorTableRGBA, and for
// 5-6-5 the colour pairs when they agree with the table.
template <typename Pixel>
struct Lookup {
  const Pixel* table;
  const uint32_t* pairs;  // null: the table alone
};

// A run of pixels, one table load each. Kept scalar on purpose: g++'s
// vectorizers turn the lookups into unpack, shift and or sequences that
// run slower than this plain loop.
template <typename Pixel>
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize", "no-tree-slp-vectorize")))
#endif
void ConvertEach(const uint8_t* source, Pixel* out, int count, const Pixel* table) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    out[i] = table[source[i]];
    out[i + 1] = table[source[i + 1]];
    out[i + 2] = table[source[i + 2]];
    out[i + 3] = table[source[i + 3]];
  }
  for (; i < count; i++) out[i] = table[source[i]];
}

// The same two pixels a load: each 16-bit word of indices picks both pixels
// from the pair table, so the loads a pixel halve (they bound the loop);
// scalar for the same reason.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize", "no-tree-slp-vectorize")))
#endif
void ConvertPairs(const uint8_t* source, uint16_t* out, int count, const uint32_t* pairs, const uint16_t* table) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
#pragma GCC unroll 8
    for (int k = 0; k < 16; k += 2) {
      uint16_t word = 0;
      std::memcpy(&word, source + i + k, sizeof word);
      const uint32_t both = pairs[word];
      std::memcpy(out + i + k, &both, sizeof both);
    }
  }
  ConvertEach(source + i, out + i, count - i, table);
}

template <typename Pixel>
void ConvertRun(const uint8_t* source, Pixel* out, int count, const Lookup<Pixel>& lookup) {
  if constexpr (sizeof(Pixel) == sizeof(uint16_t)) {
    if (lookup.pairs != nullptr) return ConvertPairs(source, out, count, lookup.pairs, lookup.table);
  }
  ConvertEach(source, out, count, lookup.table);
}

// The rows and columns of the pixels converted, in a bitmap `width` wide,
// told in increasing order (so that the row is found by stepping, not by
// dividing): a run over a row's end takes in whole rows.
struct Changed {
  int width;
  int row = 0;              // the row at rowStart
  size_t rowStart = 0;      // offset of the row's first pixel
  int x0 = 0x7FFF, y0 = 0x7FFF, x1 = -1, y1 = -1;  // x1, y1: last column and row; none while x1 < 0
  void Add(size_t first, size_t count) {
    while (first >= rowStart + width) rowStart += width, row++;
    const int top = row;
    int left = static_cast<int>(first - rowStart);
    int right = left + static_cast<int>(count) - 1;
    int bottom = top;
    if (right >= width) {
      left = 0;
      bottom = top + (right / width);  // a run over a row's end: rarely more than one
      right = width - 1;
    }
    if (left < x0) x0 = left;
    if (right > x1) x1 = right;
    if (top < y0) y0 = top;
    if (bottom > y1) y1 = bottom;
  }
  GfxRect Rect() const {
    if (x1 < 0) return GfxRect{0, 0, 0, 0};
    return GfxRect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0 + 1),
                   static_cast<int16_t>(y1 - y0 + 1)};
  }
};

// The first block at or after `from` whose bit is `set`; end when none
// before it. The bits past end are clear, so a clear one is found at end.
size_t NextBlock(const uint64_t* marks, size_t from, size_t end, bool set) {
  while (from < end) {
    const uint64_t word = (set ? marks[from / MASK_BITS] : ~marks[from / MASK_BITS]) >> (from % MASK_BITS);
    if (word != 0) return from + static_cast<size_t>(__builtin_ctzll(word));
    from = (from / MASK_BITS + 1) * MASK_BITS;
  }
  return end;
}

// The marked blocks of `blocks` from block `first`, each run of neighbours as one run of pixels.
template <typename Pixel>
void ConvertMarked(const uint8_t* source, Pixel* out, const uint64_t* marks, size_t first, size_t blocks,
                   const Lookup<Pixel>& lookup, Changed* changed) {
  size_t b = NextBlock(marks, 0, blocks, true);
  while (b < blocks) {
    const size_t end = NextBlock(marks, b, blocks, false);
    const size_t at = (first + b) * GFX_PRESENT_BLOCK, count = (end - b) * GFX_PRESENT_BLOCK;
    ConvertRun(source + at, out + at, static_cast<int>(count), lookup);
    changed->Add(at, count);
    b = NextBlock(marks, end, blocks, true);
  }
}

// The whole screen, rows back to back in both: the blocks that changed since
// the last whole present, or all of them when the frame bitmap was touched.
template <typename Pixel>
void ConvertChanged(const uint8_t* source, Pixel* out, size_t count, const Lookup<Pixel>& lookup, Changed* changed) {
  EngineRecord* e = SysEngine();
  uint8_t* shown = e->presented->pixels;
  if (e->presentedValid == 0) {
    ConvertRun(source, out, static_cast<int>(count), lookup);
    std::memcpy(shown, source, count);
    changed->Add(0, count);
    e->presentedValid = 1;
    return;
  }
  const size_t blocks = count / GFX_PRESENT_BLOCK;
  uint64_t marks[MARK_CHUNK / MASK_BITS];
  for (size_t first = 0; first < blocks; first += MARK_CHUNK) {
    const size_t n = std::min<size_t>(blocks - first, MARK_CHUNK);
    const size_t at = first * GFX_PRESENT_BLOCK;
    GfxMarkChangedBlocks(source + at, shown + at, n, marks);
    ConvertMarked(source, out, marks, first, n, lookup, changed);
  }
  // the pixels past the last whole block
  const size_t tail = blocks * GFX_PRESENT_BLOCK;
  if (tail < count && std::memcmp(source + tail, shown + tail, count - tail) != 0) {
    ConvertRun(source + tail, out + tail, static_cast<int>(count - tail), lookup);
    std::memcpy(shown + tail, source + tail, count - tail);
    changed->Add(tail, count - tail);
  }
}

// GfxConvert565 and GfxConvertRGBA, for a frame bitmap of either kind; the
// part of the bitmap changed when a whole present converted only that.
template <typename Pixel>
void ConvertRect(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy, Pixel* frame,
                 const Lookup<Pixel>& lookup, GfxRect* changedOnly) {
  EngineRecord* e = SysEngine();
  const int width = e->screenWidth;
  const int height = e->screenHeight;
  if (surface == nullptr || surface->pixels == nullptr || rect == nullptr || frame == nullptr || lookup.table == nullptr ||
      e->platform == nullptr) {
    return;
  }
  // source bounds
  int x0 = rect->x > 0 ? rect->x : 0;
  int y0 = rect->y > 0 ? rect->y : 0;
  int x1 = rect->x + rect->width;
  int y1 = rect->y + rect->height;
  if (x1 > surface->width) x1 = surface->width;
  if (y1 > surface->height) y1 = surface->height;
  // a negative destination moves the source start instead
  int tx = dx;
  int ty = dy;
  if (tx < 0) {
    x0 -= tx;
    tx = 0;
  }
  if (ty < 0) {
    y0 -= ty;
    ty = 0;
  }
  // bitmap bounds
  if (x1 - x0 + tx > width) x1 = width - tx + x0;
  if (y1 - y0 + ty > height) y1 = height - ty + y0;
  if (x1 <= x0 || y1 <= y0) return;
  const Surface* shown = e->presented;
  const bool whole = surface == e->screenSurface && shown != nullptr && e->presentWhole == 0 && x0 == 0 && y0 == 0 &&
                     tx == 0 && ty == 0 && x1 == surface->width && y1 == surface->height && width == surface->width &&
                     height == surface->height && shown->width == width && shown->height == height;
  if (whole) {
    Changed changed{.width = width};
    ConvertChanged(surface->pixels, frame, static_cast<size_t>(width) * height, lookup, &changed);
    if (changedOnly != nullptr) *changedOnly = changed.Rect();
    return;
  }
  GfxFrameTouched();
  const uint8_t* source = surface->pixels + static_cast<size_t>(y0) * surface->width + x0;
  Pixel* out = frame + static_cast<size_t>(ty) * width + tx;
  for (int r = y0; r < y1; r++) {
    ConvertRun(source, out, x1 - x0, lookup);
    source += surface->width;
    out += width;
  }
}
}  // namespace

void GfxFrameTouched() { SysEngine()->presentedValid = 0; }

void GfxConvert565(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  EngineRecord* e = SysEngine();
  uint16_t* frame = nullptr;
  GfxLockFrameBitmap(&frame, nullptr, nullptr, nullptr);
  GfxUpdateColorPairs();
  const bool pairs = e->colorPairsState == GFX_PAIRS_READY;
  const Lookup<uint16_t> lookup{.table = e->colorTable, .pairs = pairs ? e->colorPairs : nullptr};
  ConvertRect(surface, rect, dx, dy, frame, lookup, nullptr);
  // a palette that holds over this present gets its pairs at the next
  if (e->colorPairsState == GFX_PAIRS_STALE) e->colorPairsState = GFX_PAIRS_DUE;
}

void GfxConvertRGBA(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  EngineRecord* e = SysEngine();
  uint32_t* frame = e->platform != nullptr ? e->platform->frameRGBA : nullptr;
  const Lookup<uint32_t> lookup{.table = e->colorTableRGBA, .pairs = nullptr};
  ConvertRect(surface, rect, dx, dy, frame, lookup, &e->presentShown);
}
