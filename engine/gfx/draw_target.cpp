// SPDX-License-Identifier: GPL-3.0-or-later
// The draw target, its clip rectangle, and the engine's one fill.
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

// Holds the surface that drawing goes to and its clip rectangle, which each accepted GfxSetTarget
// resets to the whole surface. GfxFillRect cuts to the target's bounds and does not look at
// clipRect, so GfxClearTarget passes the clip in as the rectangle to fill.
void GfxSetTarget(Surface* surface) {
  if (surface == nullptr || surface->pixels == nullptr) return;
  SysEngine()->drawTarget = surface;
  GfxResetClip();
}

Surface* GfxGetTarget() { return SysEngine()->drawTarget; }

void GfxResetClip() {
  EngineRecord* e = SysEngine();
  if (e->drawTarget == nullptr) return;
  e->clipRect = GfxRect{0, 0, e->drawTarget->width, e->drawTarget->height};
}

void GfxFillRect(const GfxRect* rect, uint8_t index) {
  Surface* target = SysEngine()->drawTarget;
  if (rect == nullptr || target == nullptr || target->pixels == nullptr) return;
  int x0 = rect->x > 0 ? rect->x : 0;
  int y0 = rect->y > 0 ? rect->y : 0;
  int right = rect->x + rect->width;
  int bottom = rect->y + rect->height;
  int x1 = right < target->width ? right : target->width;
  int y1 = bottom < target->height ? bottom : target->height;
  // With x = -5 and width = 20, x0 is 0 and right is 15, so 15 pixels a row remain; a rectangle
  // wholly outside ends here.
  if (x1 <= x0 || y1 <= y0) return;
  uint8_t* row = target->pixels + static_cast<size_t>(y0) * target->width + x0;
  for (int y = y0; y < y1; y++, row += target->width) std::memset(row, index, static_cast<size_t>(x1 - x0));
}

void GfxClearTarget() {
  EngineRecord* e = SysEngine();
  GfxRect clip = e->clipRect;
  GfxFillRect(&clip, GfxNearestColor(255, 255, 255));
}
