// SPDX-License-Identifier: GPL-3.0-or-later
// The frame bitmap: W x H pixels made by the platform, white when new: 5-6-5,
// or RGBA bytes where the platform's window takes those (the page).
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"

// Makes, releases and hands out the bitmap that presents write into. It sits in frameRGBA when the
// platform offers createFrameRGBA, otherwise in framePixels; GfxInitialize tests the same entry to
// choose the present routine, so the two agree.
bool GfxCreateFrameBitmap() {
  EngineRecord* e = SysEngine();
  PlatformRecord* p = e->platform;
  if (p == nullptr || Plat() == nullptr) return false;
  const size_t pixels = static_cast<size_t>(e->screenWidth) * e->screenHeight;
  if (Plat()->createFrameRGBA != nullptr) {
    p->frameRGBA = Plat()->createFrameRGBA(e->screenWidth, e->screenHeight);
    if (p->frameRGBA == nullptr) return false;
    std::memset(p->frameRGBA, 0xFF, pixels * sizeof(uint32_t));
  } else {
    p->framePixels = Plat()->createFrame(e->screenWidth, e->screenHeight);
    if (p->framePixels == nullptr) return false;
    std::memset(p->framePixels, 0xFF, pixels * sizeof(uint16_t));
  }
  // The new bitmap is white whatever was presented before, so the next whole present must not skip
  // blocks that seem unchanged.
  GfxFrameTouched();
  return true;
}

void GfxDestroyFrameBitmap() {
  PlatformRecord* p = SysEngine()->platform;
  if (p == nullptr || (p->framePixels == nullptr && p->frameRGBA == nullptr)) return;
  if (Plat() != nullptr) Plat()->destroyFrame();
  p->framePixels = nullptr;
  p->frameRGBA = nullptr;
  GfxFrameTouched();
}

void GfxLockFrameBitmap(uint16_t** pixels, int16_t* width, int16_t* height, uint8_t* bitsPerPixel) {
  EngineRecord* e = SysEngine();
  // The out-arguments keep the caller's values here, which is why GfxConvert565 sets its frame
  // pointer to null first.
  if (e->platform == nullptr) return;
  if (pixels != nullptr) *pixels = e->platform->framePixels;
  if (width != nullptr) *width = static_cast<int16_t>(e->screenWidth);
  if (height != nullptr) *height = static_cast<int16_t>(e->screenHeight);
  if (bitsPerPixel != nullptr) *bitsPerPixel = 16;
}
