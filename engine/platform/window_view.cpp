// SPDX-License-Identifier: GPL-3.0-or-later
// The window's view: which part of the display a window shows (the game's
// frame or the whole display), at what whole scale, and where a point of
// the window lies on the display.
#include "engine/platform/backend.h"
#include "engine/platform/options.h"

namespace {
struct ViewName {
  uint8_t view;
  const char* name;
};
constexpr ViewName kViewNames[] = {{PLAT_VIEW_FRAME, "frame"}, {PLAT_VIEW_DISPLAY, "display"}};

// Floor division, for points left of or above the picture.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

const char* PlatViewName(uint8_t view) {
  for (const ViewName& v : kViewNames) {
    if (v.view == view) return v.name;
  }
  return "";
}

uint8_t PlatViewOfName(const std::string& name) {
  for (const ViewName& v : kViewNames) {
    if (name == v.name) return v.view;
  }
  return PLAT_VIEW_UNSET;
}

PlatViewRect PlatViewArea(uint8_t view, int width, int height) {
  if (view == PLAT_VIEW_DISPLAY || width <= PLAT_FRAME_SIZE || height <= PLAT_FRAME_SIZE) {
    return PlatViewRect{0, 0, width, height};
  }
  return PlatViewRect{(width - PLAT_FRAME_SIZE) / 2, (height - PLAT_FRAME_SIZE) / 2, PLAT_FRAME_SIZE,
                      PLAT_FRAME_SIZE};
}

int PlatViewFitScale(const PlatViewRect& area, int roomW, int roomH) {
  if (area.w <= 0 || area.h <= 0) return 1;
  const int sx = roomW / area.w, sy = roomH / area.h;
  const int s = sx < sy ? sx : sy;
  return s < 1 ? 1 : s;
}

PlatViewRect PlatViewPlace(const PlatViewRect& area, int scale, int outW, int outH) {
  const int w = area.w * scale, h = area.h * scale;
  return PlatViewRect{(outW - w) / 2, (outH - h) / 2, w, h};
}

bool PlatViewToDisplay(const PlatViewRect& area, const PlatViewRect& placed, int px, int py, int16_t* x, int16_t* y) {
  *x = -1;
  *y = -1;
  if (placed.w <= 0 || placed.h <= 0 || area.w <= 0 || area.h <= 0) return false;
  if (px < placed.x || py < placed.y || px >= placed.x + placed.w || py >= placed.y + placed.h) return false;
  const int scale = placed.w / area.w;
  *x = static_cast<int16_t>(area.x + FloorDiv(px - placed.x, scale));
  *y = static_cast<int16_t>(area.y + FloorDiv(py - placed.y, scale));
  return true;
}
