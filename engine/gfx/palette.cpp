// SPDX-License-Identifier: GPL-3.0-or-later
// The palette: the default table, its 5-6-5 values, and the nearest-colour search.
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {
// Channel level k of the colour cube: 255, 204, 153, 102, 51, 0.
constexpr uint8_t CubeLevel(int k) { return static_cast<uint8_t>(255 - 51 * k); }

// An entry is three bytes in the order red, green, blue, so index 215 starts at byte 645.
void PutEntry(uint8_t* rgb, int index, uint8_t red, uint8_t green, uint8_t blue) {
  rgb[index * 3] = red;
  rgb[index * 3 + 1] = green;
  rgb[index * 3 + 2] = blue;
}

void PutGrey(uint8_t* rgb, int index, uint8_t level) { PutEntry(rgb, index, level, level, level); }

// These are multiples of 17 that are not multiples of 51, so they repeat none of the cube's greys.
constexpr uint8_t kGreys215[10] = {17, 34, 68, 85, 119, 136, 170, 187, 221, 238};
constexpr uint8_t kDark226[4][3] = {{128, 0, 0}, {128, 0, 128}, {0, 128, 0}, {0, 128, 128}};
}  // namespace

void GfxBuildDefaultPalette(uint8_t* rgb) {
  std::memset(rgb, 0, GFX_PALETTE_BYTES);
  // entries 0..214: the cube, blue levels 0..2 first, then 3..5 without black
  for (int r = 0; r < 6; r++) {
    for (int b = 0; b < 6; b++) {
      for (int g = 0; g < 6; g++) {
        // The cube's black would land on index 215, which is the first grey below.
        if (r == 5 && b == 5 && g == 5) continue;
        // For r = 1, b = 4, g = 2 the index is 108 + 18 + 6 + 2 = 134, holding red 204, green 153,
        // blue 51.
        int index = b < 3 ? 18 * r + 6 * b + g : 108 + 18 * r + 6 * (b - 3) + g;
        PutEntry(rgb, index, CubeLevel(r), CubeLevel(g), CubeLevel(b));
      }
    }
  }
  for (int k = 0; k < 10; k++) PutGrey(rgb, 215 + k, kGreys215[k]);
  PutGrey(rgb, 225, 192);
  for (int k = 0; k < 4; k++) PutEntry(rgb, 226 + k, kDark226[k][0], kDark226[k][1], kDark226[k][2]);
  // 230..239 stay black
  for (int k = 0; k < 16; k++) PutGrey(rgb, 240 + k, static_cast<uint8_t>(255 - 17 * k));
}

void GfxSetPalette(const uint8_t* rgb) {
  EngineRecord* e = SysEngine();
  if (rgb == nullptr || e->paletteRGB == nullptr) return;
  std::memcpy(e->paletteRGB, rgb, GFX_PALETTE_BYTES);
  if (e->colorTable == nullptr) return;
  for (int n = 0; n < GFX_COLORS; n++) {
    const uint8_t* c = e->paletteRGB + n * 3;
    e->colorTable[n] = static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
  }
  if (e->colorTableRGBA != nullptr) {
    for (int n = 0; n < GFX_COLORS; n++) e->colorTableRGBA[n] = GfxRGBAOf565(e->colorTable[n]);
  }
  e->colorPairsState = GFX_PAIRS_STALE;
  GfxFrameTouched();  // the same indices now stand for other colours
}

// The 5-6-5 colour as a window of 8-bit channels shows it (each channel's
// top bits repeated below), as RGBA bytes in memory: the page's colours are
// the desktop's.
uint32_t GfxRGBAOf565(uint16_t color) {
  const uint32_t r = (color >> 11) & 31, g = (color >> 5) & 63, b = color & 31;
  const uint32_t red = (r << 3) | (r >> 2), green = (g << 2) | (g >> 4), blue = (b << 3) | (b >> 2);
  const uint8_t bytes[4] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), 0xFF};
  uint32_t rgba = 0;
  std::memcpy(&rgba, bytes, sizeof rgba);
  return rgba;
}

uint8_t GfxNearestColor(uint8_t red, uint8_t green, uint8_t blue) {
  EngineRecord* e = SysEngine();
  uint8_t candidate = 0;
  if (e->paletteRGB != nullptr && e->colorDistances != nullptr) {
    for (int n = 0; n < GFX_COLORS; n++) {
      const uint8_t* c = e->paletteRGB + n * 3;
      int dr = c[0] - red, dg = c[1] - green, db = c[2] - blue;
      // The largest possible sum is 3 * 255 * 255 = 195075, so the search below always finds an
      // entry under its starting value.
      e->colorDistances[n] = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
    }
    uint32_t best = UINT32_MAX;
    for (int n = GFX_COLORS - 1; n >= 0; n--) {
      // Scanning down with a strict comparison leaves a tie at the higher index: in the default
      // palette grey 17 is at both 215 and 254, and 254 wins.
      if (e->colorDistances[n] < best) {
        best = e->colorDistances[n];
        candidate = static_cast<uint8_t>(n);
      }
    }
  }
  // White and black have fixed answers whatever the palette holds. The search alone would give 240
  // for white in the default palette.
  if (red == 255 && green == 255 && blue == 255) return 0;
  if (red == 0 && green == 0 && blue == 0) return 255;
  return candidate;
}
