// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/gfx_fixture.h"

#include "engine/platform/options.h"

namespace {
// Starts chosen engine modules on a copy of the headless backend whose showFrame notes each
// rectangle before passing it on. Open builds the copy and starts the modules, the test draws and
// reads Shown, and TearDown stops them. The recording state is file-wide, because the hooks are
// plain functions.
std::vector<ShownRect> gShown;
PlatformBackend gRecording;

std::vector<uint32_t> gRGBA;  // the RGBA frame bitmap of an RGBA rig

void RecordShow(int x, int y, int width, int height) {
  gShown.push_back(ShownRect{x, y, width, height});
  PlatHeadlessBackend()->showFrame(x, y, width, height);
}

uint32_t* CreateRGBA(int width, int height) {
  gRGBA.assign(static_cast<size_t>(width) * height, 0);
  return gRGBA.data();
}

void DestroyBoth() {
  gRGBA.clear();
  PlatHeadlessBackend()->destroyFrame();
}
}  // namespace

std::vector<ShownRect>& GfxRig::Shown() { return gShown; }

void GfxRig::Open(int width, int height, bool frame, bool graphics, bool rgba) {
  width_ = width;
  height_ = height;
  // A fresh copy each time drops the RGBA hooks of an earlier Open.
  gRecording = *PlatHeadlessBackend();
  gRecording.showFrame = RecordShow;
  if (rgba) {
    gRecording.createFrameRGBA = CreateRGBA;
    gRecording.destroyFrame = DestroyBoth;
  }
  PlatOptions options;
  options.headless = true;
  SysStartup startup;
  startup.modules = uint32_t(SYS_MODULE_MEMORY) | (frame ? SYS_MODULE_FRAME : 0u) | (graphics ? SYS_MODULE_GRAPHICS : 0u);
  startup.backend = &gRecording;
  startup.options = &options;
  startup.width = width;
  startup.height = height;
  gShown.clear();
  // Set before the start is checked, so that TearDown also stops a start that failed.
  open_ = true;
  ASSERT_TRUE(SysStartModules(startup));
}

void GfxRig::TearDown() {
  // A test may tear down by itself to open again; a repeated call does nothing.
  if (!open_) return;
  SysStopModules();
  open_ = false;
}

std::vector<uint8_t> GreyRampPalette() {
  std::vector<uint8_t> rgb(GFX_PALETTE_BYTES);
  for (int n = 0; n < GFX_COLORS; n++) {
    rgb[n * 3] = rgb[n * 3 + 1] = rgb[n * 3 + 2] = static_cast<uint8_t>(n);
  }
  return rgb;
}
