// The presentation routine: palette indices -> 5-6-5 through colorTable.
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {
// One row: single pixels up to a 4-byte source boundary, then eight pixels
// per step (two 32-bit reads, four 32-bit writes, the left pixel in the low
// half), then the rest singly.
void ConvertRow(const uint8_t* source, uint16_t* out, int count, const uint16_t* table) {
  while (count > 0 && (reinterpret_cast<uintptr_t>(source) & 3) != 0) {
    *out++ = table[*source++];
    count--;
  }
  while (count >= 8) {
    uint32_t a, b;
    std::memcpy(&a, source, 4);
    std::memcpy(&b, source + 4, 4);
    uint32_t pairs[4] = {
        table[a & 0xFF] | static_cast<uint32_t>(table[(a >> 8) & 0xFF]) << 16,
        table[(a >> 16) & 0xFF] | static_cast<uint32_t>(table[a >> 24]) << 16,
        table[b & 0xFF] | static_cast<uint32_t>(table[(b >> 8) & 0xFF]) << 16,
        table[(b >> 16) & 0xFF] | static_cast<uint32_t>(table[b >> 24]) << 16,
    };
    std::memcpy(out, pairs, sizeof pairs);
    source += 8;
    out += 8;
    count -= 8;
  }
  while (count > 0) {
    *out++ = table[*source++];
    count--;
  }
}
}  // namespace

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
  const uint8_t* source = surface->pixels + static_cast<size_t>(y0) * surface->width + x0;
  uint16_t* out = frame + static_cast<size_t>(ty) * width + tx;
  for (int r = y0; r < y1; r++) {
    ConvertRow(source, out, x1 - x0, table);
    source += surface->width;
    out += width;
  }
}
