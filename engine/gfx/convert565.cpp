// The presentation routine: palette indices -> 5-6-5 through colorTable.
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
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize", "no-tree-slp-vectorize")))
#endif
void ConvertRun(const uint8_t* source, uint16_t* out, int count, const uint16_t* table) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    out[i] = table[source[i]];
    out[i + 1] = table[source[i + 1]];
    out[i + 2] = table[source[i + 2]];
    out[i + 3] = table[source[i + 3]];
  }
  for (; i < count; i++) out[i] = table[source[i]];
}

// True when count bytes (a multiple of 16) of a and b are equal: 16 bytes a
// step, in the compiler's vector type (SSE2 on x86-64, SIMD128 on the web).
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

// The whole screen, rows back to back in both: the blocks that changed since
// the last whole present, or all of them when the frame bitmap was touched.
void ConvertChanged(const uint8_t* source, uint16_t* out, size_t count, const uint16_t* table) {
  EngineRecord* e = SysEngine();
  uint8_t* shown = e->presented->pixels;
  if (e->presentedValid == 0) {
    ConvertRun(source, out, static_cast<int>(count), table);
    std::memcpy(shown, source, count);
    e->presentedValid = 1;
    return;
  }
  size_t i = 0;
  // in play most of the screen stays as it was: a whole stretch is passed over at once
  for (; i + PRESENT_STRETCH <= count; i += PRESENT_STRETCH) {
    if (Same<PRESENT_STRETCH>(source + i, shown + i)) continue;
    for (size_t b = i; b < i + PRESENT_STRETCH; b += PRESENT_BLOCK) {
      if (Same<PRESENT_BLOCK>(source + b, shown + b)) continue;
      ConvertRun(source + b, out + b, PRESENT_BLOCK, table);
      std::memcpy(shown + b, source + b, PRESENT_BLOCK);
    }
  }
  for (; i + PRESENT_BLOCK <= count; i += PRESENT_BLOCK) {
    if (Same<PRESENT_BLOCK>(source + i, shown + i)) continue;
    ConvertRun(source + i, out + i, PRESENT_BLOCK, table);
    std::memcpy(shown + i, source + i, PRESENT_BLOCK);
  }
  if (i < count) {
    ConvertRun(source + i, out + i, static_cast<int>(count - i), table);
    std::memcpy(shown + i, source + i, count - i);
  }
}
}  // namespace

void GfxFrameTouched() { SysEngine()->presentedValid = 0; }

void GfxConvert565(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  const uint16_t* table = SysEngine()->colorTable;
  uint16_t* frame = nullptr;
  int16_t width = 0;
  int16_t height = 0;
  GfxLockFrameBitmap(&frame, &width, &height, nullptr);
  if (surface == nullptr || surface->pixels == nullptr || rect == nullptr || frame == nullptr || table == nullptr) {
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
  EngineRecord* e = SysEngine();
  const Surface* shown = e->presented;
  const bool whole = surface == e->screenSurface && shown != nullptr && e->presentWhole == 0 && x0 == 0 && y0 == 0 &&
                     tx == 0 && ty == 0 && x1 == surface->width && y1 == surface->height && width == surface->width &&
                     height == surface->height && shown->width == width && shown->height == height;
  if (whole) {
    ConvertChanged(surface->pixels, frame, static_cast<size_t>(width) * height, table);
    return;
  }
  GfxFrameTouched();
  const uint8_t* source = surface->pixels + static_cast<size_t>(y0) * surface->width + x0;
  uint16_t* out = frame + static_cast<size_t>(ty) * width + tx;
  for (int r = y0; r < y1; r++) {
    ConvertRun(source, out, x1 - x0, table);
    source += surface->width;
    out += width;
  }
}
