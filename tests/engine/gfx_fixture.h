// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics brought up on its own: tracked memory, the headless backend with
// every window copy recorded, and the frame bitmap and graphics when asked.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"

struct ShownRect {
  int x, y, width, height;
  bool operator==(const ShownRect&) const = default;
};

class GfxRig : public ::testing::Test {
 protected:
  // A partial start-up for a W x H display; rgba: a platform whose window
  // takes RGBA, so that the frame bitmap holds those.
  void Open(int width, int height, bool frame = true, bool graphics = true, bool rgba = false);
  void TearDown() override;

  static std::vector<ShownRect>& Shown();  // every showFrame call since Open
  uint16_t* Frame() const { return SysEngine()->platform->framePixels; }
  uint32_t* FrameRGBA() const { return SysEngine()->platform->frameRGBA; }
  uint16_t FramePixel(int x, int y) const { return Frame()[y * width_ + x]; }
  Surface* Screen() const { return SysEngine()->screenSurface; }

  int width_ = 0;
  int height_ = 0;
  bool open_ = false;
};

// A game palette: index 0 black, then a ramp of greys, index 255 white.
std::vector<uint8_t> GreyRampPalette();
