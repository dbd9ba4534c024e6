// SPDX-License-Identifier: GPL-3.0-or-later
// Presents: the screen surface into the frame bitmap, the bitmap into the window.
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"

// Brings pixels to the window in two stages: the present routine converts part of a surface into
// the frame bitmap, then GfxBlitToWindow clamps a rectangle and has the platform show it.
// GfxPresent runs both stages for the whole screen, while GfxRepaint runs the second alone and so
// shows what was converted last.
void GfxPresent() {
  EngineRecord* e = SysEngine();
  if (e->screenSurface == nullptr) return;
  GfxRect whole{0, 0, static_cast<int16_t>(e->screenWidth), static_cast<int16_t>(e->screenHeight)};
  GfxPresentRect(e->screenSurface, &whole, 0, 0);
}

void GfxPresentRect(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  EngineRecord* e = SysEngine();
  if (surface == nullptr || rect == nullptr) return;
  e->presentShown = *rect;  // the routine may narrow it to what changed
  if (e->presentRoutine != nullptr) e->presentRoutine(surface, rect, dx, dy);
  GfxRect shown = e->presentShown;
  GfxBlitToWindow(&shown);
}

void GfxBlitToWindow(GfxRect* rect) {
  EngineRecord* e = SysEngine();
  if (e->platform == nullptr || rect == nullptr) return;
  int16_t w = static_cast<int16_t>(e->screenWidth);
  int16_t h = static_cast<int16_t>(e->screenHeight);
  if (rect->x > w) rect->x = w;
  if (rect->y > h) rect->y = h;
  if (rect->x + rect->width > w) rect->width = static_cast<int16_t>(w - rect->x);
  if (rect->y + rect->height > h) rect->height = static_cast<int16_t>(h - rect->y);
  // the window copy reads no pixel left of or above the bitmap either
  int x = rect->x, y = rect->y, width = rect->width, height = rect->height;
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  if (width <= 0 || height <= 0 || Plat() == nullptr || (e->platform->framePixels == nullptr && e->platform->frameRGBA == nullptr)) {
    return;
  }
  Plat()->showFrame(x, y, width, height);
}

void GfxRepaint() {
  EngineRecord* e = SysEngine();
  GfxRect whole{0, 0, static_cast<int16_t>(e->screenWidth), static_cast<int16_t>(e->screenHeight)};
  GfxBlitToWindow(&whole);
}
