// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics state of the engine record: made at start-up, released at exit.
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"

namespace {
// Allocates the screen surface and colour tables into the engine record and releases them as one
// set. GfxInitialize makes the surface, then the tables, then loads the palette and selects the
// target; a refused allocation runs the same release as GfxShutdown. Released pointers are
// cleared, so the release can be repeated.
enum : uint32_t { GFX_TABLE_FLAGS = 0 };

void GfxReleaseState() {
  EngineRecord* e = SysEngine();
  if (e->colorTable != nullptr) SysFree(e->colorTable);
  if (e->colorTableRGBA != nullptr) SysFree(e->colorTableRGBA);
  if (e->colorDistances != nullptr) SysFree(e->colorDistances);
  if (e->paletteRGB != nullptr) SysFree(e->paletteRGB);
  if (e->screenSurface != nullptr) GfxFreeSurface(e->screenSurface);
  if (e->presented != nullptr) GfxFreeSurface(e->presented);
  GfxDestroyColorPairs();
  e->presented = nullptr;
  e->presentedValid = 0;
  e->colorTable = nullptr;
  e->colorTableRGBA = nullptr;
  e->colorDistances = nullptr;
  e->paletteRGB = nullptr;
  e->screenSurface = nullptr;
  e->presentRoutine = nullptr;
  // whatever the target was, its owner is gone or going
  e->drawTarget = nullptr;
  e->clipRect = GfxRect{0, 0, 0, 0};
}
}  // namespace

bool GfxInitialize() {
  EngineRecord* e = SysEngine();
  e->screenSurface = GfxCreateSurface(static_cast<int16_t>(e->screenWidth), static_cast<int16_t>(e->screenHeight));
  if (e->screenSurface == nullptr) {
    GfxReleaseState();
    return false;
  }
  e->paletteRGB = static_cast<uint8_t*>(SysAllocBlock(GFX_PALETTE_BYTES, GFX_TABLE_FLAGS));
  e->colorDistances = static_cast<uint32_t*>(SysAllocBlock(GFX_COLORS * sizeof(uint32_t), GFX_TABLE_FLAGS));
  if (e->paletteRGB == nullptr || e->colorDistances == nullptr) {
    GfxReleaseState();
    return false;
  }
  e->colorTable = static_cast<uint16_t*>(SysAllocBlock(GFX_COLORS * sizeof(uint16_t), GFX_TABLE_FLAGS));
  if (e->colorTable == nullptr) {
    GfxReleaseState();
    return false;
  }
  e->presentRoutine = GfxConvert565;
  // a window that takes RGBA gets it straight from the indices
  if (Plat() != nullptr && Plat()->createFrameRGBA != nullptr) {
    e->colorTableRGBA = static_cast<uint32_t*>(SysAllocBlock(GFX_COLORS * sizeof(uint32_t), GFX_TABLE_FLAGS));
    if (e->colorTableRGBA == nullptr) {
      GfxReleaseState();
      return false;
    }
    e->presentRoutine = GfxConvertRGBA;
  } else {
    GfxCreateColorPairs();  // without them the 5-6-5 present takes one table load a pixel
  }
  // without it every present converts in full: slower, the same pixels
  e->presented = GfxCreateSurface(static_cast<int16_t>(e->screenWidth), static_cast<int16_t>(e->screenHeight));
  uint8_t palette[GFX_PALETTE_BYTES];
  GfxBuildDefaultPalette(palette);
  GfxSetPalette(palette);
  GfxSetTarget(e->screenSurface);
  return true;
}

void GfxShutdown() { GfxReleaseState(); }
