#include "tests/engine/gfx_fixture.h"

#include <cstdlib>
#include <cstring>

namespace {
std::vector<ShownRect> gShown;
PlatformBackend gRecording;

void RecordShow(int x, int y, int width, int height) {
  gShown.push_back(ShownRect{x, y, width, height});
  PlatHeadlessBackend()->showFrame(x, y, width, height);
}
}  // namespace

std::vector<ShownRect>& GfxRig::Shown() { return gShown; }

void GfxRig::Open(int width, int height, bool frame, bool graphics) {
  width_ = width;
  height_ = height;
  EngineRecord* e = SysEngine();
  std::memset(e, 0, sizeof *e);
  e->screenWidth = static_cast<uint16_t>(width);
  e->screenHeight = static_cast<uint16_t>(height);
  e->displayDepth = 16;
  ASSERT_TRUE(SysMemoryInit());
  e->platform = static_cast<PlatformRecord*>(std::calloc(1, sizeof(PlatformRecord)));
  gRecording = *PlatHeadlessBackend();
  gRecording.showFrame = RecordShow;
  PlatOptions options;
  options.headless = true;
  options.width = width;
  options.height = height;
  ASSERT_TRUE(gRecording.open(options));
  PlatSelect(&gRecording);
  gShown.clear();
  open_ = true;
  if (frame) {
    ASSERT_TRUE(GfxCreateFrameBitmap());
  }
  if (graphics) {
    ASSERT_TRUE(GfxInitialize());
  }
}

void GfxRig::TearDown() {
  if (!open_) return;
  GfxShutdown();
  GfxDestroyFrameBitmap();
  SysMemoryShutdown();
  std::free(SysEngine()->platform);
  SysEngine()->platform = nullptr;
  gRecording.close();
  PlatSelect(nullptr);
  std::memset(SysEngine(), 0, sizeof(EngineRecord));
  open_ = false;
}

std::vector<uint8_t> GreyRampPalette() {
  std::vector<uint8_t> rgb(GFX_PALETTE_BYTES);
  for (int n = 0; n < GFX_COLORS; n++) {
    rgb[n * 3] = rgb[n * 3 + 1] = rgb[n * 3 + 2] = static_cast<uint8_t>(n);
  }
  return rgb;
}
