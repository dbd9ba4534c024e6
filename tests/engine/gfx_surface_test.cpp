// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the graphics state, surfaces, the draw target and fills.
#include <vector>

#include "tests/engine/gfx_fixture.h"

namespace {
// Drives the graphics state through the GfxRig fixture and reads the results from the engine
// record, the screen surface and the frame pixels. Open prepares a display of the given size;
// where its last argument is false, the test calls GfxInitialize itself or does without it. A
// started rig holds 7 tracked blocks, so tests that create and free surfaces compare allocLive
// with 7 to prove that no block leaked. The failure tests instead fill the allocation table and
// hand back a chosen number of entries, which decides the step that gets refused.
class Surfaces : public GfxRig {};

// Takes every free entry of the allocation table; returns the blocks.
std::vector<void*> Exhaust() {
  std::vector<void*> blocks;
  // It is the number of entries that ends this loop, not the bytes. The blocks stay live, so a
  // caller can free exactly as many as the code under test should find.
  for (void* b = SysAlloc(1, 0); b != nullptr; b = SysAlloc(1, 0)) blocks.push_back(b);
  return blocks;
}
}  // namespace

TEST_F(Surfaces, StartUpMakesAWhiteBitmapAndTheScreenTheTarget) {
  const int sizes[][2] = {{240, 320}, {160, 160}, {176, 220}};
  for (const auto& size : sizes) {
    Open(size[0], size[1], true, false);
    int pixels = size[0] * size[1];
    int white = 0;
    // The frame is white before GfxInitialize runs: 0xFFFF has every bit of a 16-bit pixel set.
    // Counting gives one failure per size instead of up to 240 * 320 = 76800 messages.
    for (int i = 0; i < pixels; i++) white += Frame()[i] == 0xFFFF;
    EXPECT_EQ(white, pixels) << size[0];
    ASSERT_TRUE(GfxInitialize());
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->width, size[0]);
    EXPECT_EQ(Screen()->height, size[1]);
    EXPECT_EQ(Screen()->ownsPixels, 1);
    EXPECT_EQ(GfxGetTarget(), Screen());
    GfxRect clip = SysEngine()->clipRect;
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.y, 0);
    EXPECT_EQ(clip.width, size[0]);
    EXPECT_EQ(clip.height, size[1]);
    EXPECT_EQ(SysEngine()->presentRoutine, GfxConvert565);
    EXPECT_EQ(SysEngine()->allocLive, 7);  // the screen's record and pixels, three tables, the last present's record and pixels
    int16_t w = 0, h = 0;
    uint8_t bits = 0;
    uint16_t* frame = nullptr;
    GfxLockFrameBitmap(&frame, &w, &h, &bits);
    EXPECT_EQ(frame, Frame());
    EXPECT_EQ(w, size[0]);
    // rows are w pixels (w * 2 bytes) apart: the first pixel of row 1 lands at frame[w]
    SysFill(Screen()->pixels, uint16_t(size[0] * 2), 0);
    // With the start-up colours index 0 presents as white and 255 as black. For width 240 only
    // frame[240] may turn black; 239, the end of row 0, and 241 stay white, which a wrong row
    // stride would upset.
    Screen()->pixels[size[0]] = 255;
    GfxPresent();
    EXPECT_EQ(frame[w], 0x0000);
    EXPECT_EQ(frame[w - 1], 0xFFFF);
    EXPECT_EQ(frame[w + 1], 0xFFFF);
    EXPECT_EQ(h, size[1]);
    EXPECT_EQ(bits, 16);
    GfxShutdown();  // the colour pairs are plain heap: the memory module's stop does not take them
    // Each size needs a fresh engine, so the rig is taken down by hand in every round. The test
    // framework calls TearDown again after the body, so it must cope with a rig that is already
    // down.
    TearDown();
  }
}

TEST_F(Surfaces, ShutdownReleasesEverythingAndToleratesASecondCall) {
  Open(240, 320);
  GfxShutdown();
  EXPECT_EQ(SysEngine()->allocLive, 0);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(GfxGetTarget(), nullptr);
  GfxShutdown();
  // The frame bitmap has its own destroy call, which clears framePixels; the second call below
  // then meets a null pointer and must do nothing.
  GfxDestroyFrameBitmap();
  EXPECT_EQ(SysEngine()->platform->framePixels, nullptr);
  GfxDestroyFrameBitmap();
}

TEST_F(Surfaces, AFailedStartUpReleasesWhatItMadeAtEveryStep) {
  // k free entries: 0 refuses the pixels, 1 the record, 2..4 the tables
  for (int free = 0; free < 5; free++) {
    Open(240, 320, true, false);
    std::vector<void*> held = Exhaust();
    // Leaves exactly this many entries for the start-up, which needs five. With 2 free, the pixels
    // and the record fit and the first table is refused; with 4, only the last table is.
    for (int k = 0; k < free; k++) SysFree(held[k]);
    uint16_t live = SysEngine()->allocLive;
    EXPECT_FALSE(GfxInitialize()) << free;
    // The count was taken after the entries were freed, so equality means that every block made
    // before the refused step went back.
    EXPECT_EQ(SysEngine()->allocLive, live) << free;
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(SysEngine()->paletteRGB, nullptr);
    EXPECT_EQ(SysEngine()->colorTable, nullptr);
    EXPECT_EQ(GfxGetTarget(), nullptr);
    // A shutdown after a failed start must find nothing left to release, or the count would drop
    // below the held blocks.
    GfxShutdown();
    EXPECT_EQ(SysEngine()->allocLive, live) << free;
    TearDown();
  }
}

TEST_F(Surfaces, FrameBitmapNeedsAPlatform) {
  Open(160, 160, false, false);
  PlatformRecord* platform = SysEngine()->platform;
  SysEngine()->platform = nullptr;
  EXPECT_FALSE(GfxCreateFrameBitmap());
  // An address that is only compared, never read through. It shows that without a platform the
  // lock leaves its outputs alone.
  uint16_t* pixels = reinterpret_cast<uint16_t*>(1);
  GfxLockFrameBitmap(&pixels, nullptr, nullptr, nullptr);
  EXPECT_EQ(pixels, reinterpret_cast<uint16_t*>(1));
  GfxDestroyFrameBitmap();
  // The record is put back so that the rig's teardown finds the engine as Open left it.
  SysEngine()->platform = platform;
}

TEST_F(Surfaces, FillRectCoversOnlyTheTargetPart) {
  Open(160, 160);
  struct Case {
    GfxRect rect;
    GfxRect filled;  // width 0: nothing
  };
  // Right and bottom edges are exclusive. {-5, -5, 10, 10} covers -5..4, of which 0..4 is on the
  // target, so 5 by 5 remain; {150, 150, 20, 20} would end at 170 and is cut at 160, leaving 10 by
  // 10. A start at 160 is already past the last column, and a zero or negative side fills nothing.
  const Case cases[] = {
      {{-5, -5, 10, 10}, {0, 0, 5, 5}},       {{150, 150, 20, 20}, {150, 150, 10, 10}},
      {{10, 20, 0, 5}, {0, 0, 0, 0}},         {{10, 20, 5, 0}, {0, 0, 0, 0}},
      {{10, 20, -5, 5}, {0, 0, 0, 0}},        {{10, 20, 5, -5}, {0, 0, 0, 0}},
      {{-200, -200, 100, 100}, {0, 0, 0, 0}}, {{160, 0, 10, 10}, {0, 0, 0, 0}},
      {{-10, 30, 400, 2}, {0, 30, 160, 2}},   {{3, 4, 5, 6}, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    // Repaints the whole target so that the 200s of the case before are not counted as wrong.
    GfxFillRect(&SysEngine()->clipRect, 9);
    GfxFillRect(&c.rect, 200);
    int wrong = 0;
    for (int y = 0; y < 160; y++) {
      for (int x = 0; x < 160; x++) {
        // For an empty result the width is 0, so no pixel counts as inside and the whole target
        // must still be 9.
        bool inside = x >= c.filled.x && x < c.filled.x + c.filled.width && y >= c.filled.y &&
                      y < c.filled.y + c.filled.height;
        wrong += Screen()->pixels[y * 160 + x] != (inside ? 200 : 9);
      }
    }
    EXPECT_EQ(wrong, 0) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
  }
}

TEST_F(Surfaces, ClearingARoomStoreTargetZeroesAllItsBytes) {
  Open(240, 320);
  Surface* store = GfxCreateSurface(101, 832);
  ASSERT_NE(store, nullptr);
  // Setting the lowest bit keeps each byte nonzero even where the cast drops the higher bits: i =
  // 256 stores 1, not 0. Any byte the clear misses therefore shows.
  for (int i = 0; i < 101 * 832; i++) store->pixels[i] = static_cast<uint8_t>(i | 1);
  GfxSetTarget(store);
  // Choosing a target also resets the clip rectangle to that surface's full size, here away from
  // the screen's 240 by 320.
  GfxRect clip = SysEngine()->clipRect;
  EXPECT_EQ(clip.width, 101);
  EXPECT_EQ(clip.height, 832);
  GfxClearTarget();
  int nonzero = 0;
  for (int i = 0; i < 101 * 832; i++) nonzero += store->pixels[i] != 0;
  EXPECT_EQ(nonzero, 0);
  // The screen becomes the target again first, so that the store is not the draw target when it is
  // freed.
  GfxSetTarget(Screen());
  GfxFreeSurface(store);
  EXPECT_EQ(SysEngine()->allocLive, 7);
}

TEST_F(Surfaces, ClearTargetUsesIndexZeroWhateverThePalette) {
  Open(160, 160);
  std::vector<uint8_t> rgb = GreyRampPalette();
  GfxSetPalette(rgb.data());
  // A nonzero fill first, so that zeros at the first and last pixel can only come from the clear.
  GfxFillRect(&SysEngine()->clipRect, 77);
  GfxClearTarget();
  EXPECT_EQ(Screen()->pixels[0], 0);
  EXPECT_EQ(Screen()->pixels[160 * 160 - 1], 0);
}

TEST_F(Surfaces, WrappedPixelsOutliveTheirRecord) {
  Open(160, 160);
  uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Surface* wrap = GfxWrapPixels(4, 3, pixels);
  ASSERT_NE(wrap, nullptr);
  // Without ownership the free releases just the record. The pixels here are a local array, which
  // the tracked allocator never handed out.
  EXPECT_EQ(wrap->ownsPixels, 0);
  EXPECT_EQ(GfxWrapPixels(4, 3, nullptr), nullptr);
  GfxFreeSurface(wrap);
  EXPECT_EQ(SysEngine()->allocLive, 7);
  EXPECT_EQ(pixels[0], 1);
  EXPECT_EQ(pixels[11], 12);
}

TEST_F(Surfaces, RefusedAndInvalidSurfacesLeaveNothingBehind) {
  Open(160, 160);
  EXPECT_EQ(GfxCreateSurface(-1, 10), nullptr);
  EXPECT_EQ(GfxCreateSurface(10, -1), nullptr);
  std::vector<void*> held = Exhaust();
  SysFree(held.back());  // room for the pixels only
  uint16_t live = SysEngine()->allocLive;
  // A surface takes two entries and one is free: the pixels get it, the record is refused, and the
  // pixels must be returned for the count to match.
  EXPECT_EQ(GfxCreateSurface(160, 160), nullptr);
  EXPECT_EQ(SysEngine()->allocLive, live);
}

TEST_F(Surfaces, InfoTargetAndNullArguments) {
  Open(240, 320);
  uint8_t* pixels = nullptr;
  int16_t w = -1, h = -1;
  GfxGetSurfaceInfo(Screen(), &pixels, &w, &h);
  EXPECT_EQ(pixels, Screen()->pixels);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 320);
  uint8_t* untouched = reinterpret_cast<uint8_t*>(8);
  // A null surface writes no output, so both the marker address and the earlier width of 240
  // survive.
  GfxGetSurfaceInfo(nullptr, &untouched, &w, &h);
  EXPECT_EQ(untouched, reinterpret_cast<uint8_t*>(8));
  EXPECT_EQ(w, 240);
  // Null outputs are skipped, so a caller may ask for the height alone.
  GfxGetSurfaceInfo(Screen(), nullptr, nullptr, &h);
  // null and pixel-less surfaces are not taken as targets
  Surface empty{10, 10, nullptr, 0};
  GfxSetTarget(nullptr);
  GfxSetTarget(&empty);
  EXPECT_EQ(GfxGetTarget(), Screen());
  // Nothing is compared here; the call only has to return when given no rectangle.
  GfxFillRect(nullptr, 1);
}
