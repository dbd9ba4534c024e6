// The frame bitmap: W x H pixels of 5-6-5, made by the platform, white when new.
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"

bool GfxCreateFrameBitmap() {
  EngineRecord* e = SysEngine();
  PlatformRecord* p = e->platform;
  if (p == nullptr || Plat() == nullptr) return false;
  p->framePixels = Plat()->createFrame(e->screenWidth, e->screenHeight);
  if (p->framePixels == nullptr) return false;
  std::memset(p->framePixels, 0xFF, static_cast<size_t>(e->screenWidth) * e->screenHeight * 2);
  GfxFrameTouched();
  return true;
}

void GfxDestroyFrameBitmap() {
  PlatformRecord* p = SysEngine()->platform;
  if (p == nullptr || p->framePixels == nullptr) return;
  if (Plat() != nullptr) Plat()->destroyFrame();
  p->framePixels = nullptr;
  GfxFrameTouched();
}

void GfxLockFrameBitmap(uint16_t** pixels, int16_t* width, int16_t* height, uint8_t* bitsPerPixel) {
  EngineRecord* e = SysEngine();
  if (e->platform == nullptr) return;
  if (pixels != nullptr) *pixels = e->platform->framePixels;
  if (width != nullptr) *width = static_cast<int16_t>(e->screenWidth);
  if (height != nullptr) *height = static_cast<int16_t>(e->screenHeight);
  if (bitsPerPixel != nullptr) *bitsPerPixel = 16;
}
