// SPDX-License-Identifier: GPL-3.0-or-later
// The presentation routines: palette indices -> the frame bitmap's pixels,
// 5-6-5 through colorTable or RGBA through colorTableRGBA.
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {
enum : int {
  PRESENT_BLOCK = 32,     // pixels compared and converted together
  PRESENT_STRETCH = 256,  // pixels compared at once before their blocks are looked at
};

// A run of pixels, one table load each. Kept scalar on purpose: g++'s
// vectorizers turn the lookups into unpack, shift and or sequences that
// run slower than this plain loop.
template <typename Pixel>
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize", "no-tree-slp-vectorize")))
#endif
void ConvertRun(const uint8_t* source, Pixel* out, int count, const Pixel* table) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    out[i] = table[source[i]];
    out[i + 1] = table[source[i + 1]];
    out[i + 2] = table[source[i + 2]];
    out[i + 3] = table[source[i + 3]];
  }
  for (; i < count; i++) out[i] = table[source[i]];
}

// True when count bytes (a multiple of 32) of a and b are equal. x86-64
// compares 16 bytes a step in the compiler's vector type (SSE2); a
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

template <typename Pixel>
void ConvertBlock(const uint8_t* source, uint8_t* shown, Pixel* out, size_t at, size_t count, const Pixel* table,
                  Changed* changed) {
  ConvertRun(source + at, out + at, static_cast<int>(count), table);
  std::memcpy(shown + at, source + at, count);
  changed->Add(at, count);
}

// The same for one whole block: the copy has a size the compiler knows (a
// WebAssembly build calls memcpy for any other).
template <typename Pixel>
void ConvertWholeBlock(const uint8_t* source, uint8_t* shown, Pixel* out, size_t at, const Pixel* table,
                       Changed* changed) {
  ConvertRun(source + at, out + at, PRESENT_BLOCK, table);
  std::memcpy(shown + at, source + at, PRESENT_BLOCK);
  changed->Add(at, PRESENT_BLOCK);
}

// The whole screen, rows back to back in both: the blocks that changed since
// the last whole present, or all of them when the frame bitmap was touched.
template <typename Pixel>
void ConvertChanged(const uint8_t* source, Pixel* out, size_t count, const Pixel* table, Changed* changed) {
  EngineRecord* e = SysEngine();
  uint8_t* shown = e->presented->pixels;
  if (e->presentedValid == 0) {
    ConvertBlock(source, shown, out, 0, count, table, changed);
    e->presentedValid = 1;
    return;
  }
  size_t i = 0;
  // in play most of the screen stays as it was: a whole stretch is passed over at once
  for (; i + PRESENT_STRETCH <= count; i += PRESENT_STRETCH) {
    if (Same<PRESENT_STRETCH>(source + i, shown + i)) continue;
    for (size_t b = i; b < i + PRESENT_STRETCH; b += PRESENT_BLOCK) {
      if (!Same<PRESENT_BLOCK>(source + b, shown + b)) ConvertWholeBlock(source, shown, out, b, table, changed);
    }
  }
  for (; i + PRESENT_BLOCK <= count; i += PRESENT_BLOCK) {
    if (!Same<PRESENT_BLOCK>(source + i, shown + i)) ConvertWholeBlock(source, shown, out, i, table, changed);
  }
  if (i < count) ConvertBlock(source, shown, out, i, count - i, table, changed);
}

// GfxConvert565 and GfxConvertRGBA, for a frame bitmap of either kind; the
// part of the bitmap changed when a whole present converted only that.
template <typename Pixel>
void ConvertRect(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy, Pixel* frame,
                 const Pixel* table, GfxRect* changedOnly) {
  EngineRecord* e = SysEngine();
  const int width = e->screenWidth;
  const int height = e->screenHeight;
  if (surface == nullptr || surface->pixels == nullptr || rect == nullptr || frame == nullptr || table == nullptr ||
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
    ConvertChanged(surface->pixels, frame, static_cast<size_t>(width) * height, table, &changed);
    if (changedOnly != nullptr) *changedOnly = changed.Rect();
    return;
  }
  GfxFrameTouched();
  const uint8_t* source = surface->pixels + static_cast<size_t>(y0) * surface->width + x0;
  Pixel* out = frame + static_cast<size_t>(ty) * width + tx;
  for (int r = y0; r < y1; r++) {
    ConvertRun(source, out, x1 - x0, table);
    source += surface->width;
    out += width;
  }
}
}  // namespace

void GfxFrameTouched() { SysEngine()->presentedValid = 0; }

void GfxConvert565(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  uint16_t* frame = nullptr;
  GfxLockFrameBitmap(&frame, nullptr, nullptr, nullptr);
  ConvertRect(surface, rect, dx, dy, frame, SysEngine()->colorTable, nullptr);
}

void GfxConvertRGBA(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  EngineRecord* e = SysEngine();
  uint32_t* frame = e->platform != nullptr ? e->platform->frameRGBA : nullptr;
  ConvertRect(surface, rect, dx, dy, frame, e->colorTableRGBA, &e->presentShown);
}
