// SPDX-License-Identifier: GPL-3.0-or-later
// Presentation: the converter against a plain reference, its clipping, the
// window copy, repaints, and frames saved by a headless run.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/platform/headless.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/gfx_fixture.h"

namespace {
// Checks how an 8-bit surface reaches the window: its bytes go through the colour table into the
// 16-bit frame bitmap, and rectangles of that bitmap are then copied out. The fixture tests open a
// display size, put known bytes on the screen surface, call the converter, a present, a repaint or
// a window copy, and read back the frame pixels or the list of shown rectangles. Expected values
// come from a deliberately simple loop or from coordinates worked out by hand. The last test
// drives a whole headless run through event callbacks instead of the fixture.
class Present : public GfxRig {};

// The conversion exactly as described: clip the source, move a negative
// destination onto the source, clip to the bitmap, one table read a pixel.
template <typename Pixel>
void PlainConvert(const Surface* s, const GfxRect& rect, int dx, int dy, Pixel* frame, int w, int h,
                  const Pixel* table) {
  int x0 = std::max<int>(rect.x, 0), y0 = std::max<int>(rect.y, 0);
  int x1 = std::min<int>(s->width, rect.x + rect.width), y1 = std::min<int>(s->height, rect.y + rect.height);
  if (dx < 0) x0 -= dx, dx = 0;
  if (dy < 0) y0 -= dy, dy = 0;
  if (x1 - x0 + dx > w) x1 = w - dx + x0;
  if (y1 - y0 + dy > h) y1 = h - dy + y0;
  for (int r = 0; r < y1 - y0; r++) {
    for (int c = 0; c < x1 - x0; c++) frame[(dy + r) * w + dx + c] = table[s->pixels[(y0 + r) * s->width + x0 + c]];
  }
}

void FillNoise(Surface* s, uint32_t seed) {
  // A fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
  std::mt19937 random(seed);
  for (int i = 0; i < s->width * s->height; i++) s->pixels[i] = static_cast<uint8_t>(random());
}

// A palette whose 5-6-5 values differ for every index.
std::vector<uint8_t> DistinctPalette() {
  std::vector<uint8_t> rgb(GFX_PALETTE_BYTES);
  for (int n = 0; n < GFX_COLORS; n++) {
    // The index bits are spread over the high bits of the three channels, where the cut to 5-6-5
    // keeps them. Index 77 gives red 160 (77 & 7 = 5), green 32 (9 & 7 = 1) and blue 64 (77 >> 6 =
    // 1).
    rgb[n * 3] = static_cast<uint8_t>((n & 7) << 5);
    rgb[n * 3 + 1] = static_cast<uint8_t>(((n >> 3) & 7) << 5);
    rgb[n * 3 + 2] = static_cast<uint8_t>((n >> 6) << 6);
  }
  return rgb;
}
}  // namespace

// The frame bitmap of either kind: 5-6-5 (the desktop's) or RGBA (the page's).
template <typename Pixel>
class PresentKinds : public GfxRig {
 protected:
  void OpenKind(int width, int height) { Open(width, height, true, true, sizeof(Pixel) == sizeof(uint32_t)); }
  Pixel* Bitmap() const;
  const Pixel* Table() const;
  void Convert(const Surface* s, const GfxRect* rect, int16_t dx, int16_t dy) const;
};
template <>
uint16_t* PresentKinds<uint16_t>::Bitmap() const { return Frame(); }
template <>
uint32_t* PresentKinds<uint32_t>::Bitmap() const { return FrameRGBA(); }
template <>
const uint16_t* PresentKinds<uint16_t>::Table() const { return SysEngine()->colorTable; }
template <>
const uint32_t* PresentKinds<uint32_t>::Table() const { return SysEngine()->colorTableRGBA; }
template <>
void PresentKinds<uint16_t>::Convert(const Surface* s, const GfxRect* rect, int16_t dx, int16_t dy) const {
  GfxConvert565(s, rect, dx, dy);
}
template <>
void PresentKinds<uint32_t>::Convert(const Surface* s, const GfxRect* rect, int16_t dx, int16_t dy) const {
  GfxConvertRGBA(s, rect, dx, dy);
}
using PixelKinds = ::testing::Types<uint16_t, uint32_t>;
TYPED_TEST_SUITE(PresentKinds, PixelKinds);

TYPED_TEST(PresentKinds, ConverterMatchesThePlainLoopForEveryClipCase) {
  using Pixel = TypeParam;
  this->OpenKind(240, 320);
  std::vector<uint8_t> rgb = DistinctPalette();
  GfxSetPalette(rgb.data());
  // odd widths and offsets put the 4-byte source boundary anywhere in a row
  Surface* odd = GfxCreateSurface(77, 45);
  ASSERT_NE(odd, nullptr);
  FillNoise(odd, 7);
  Surface* screen = this->Screen();
  FillNoise(screen, 11);
  struct Case {
    const Surface* surface;
    GfxRect rect;
    int dx, dy;
  };
  const Case cases[] = {
      {screen, {0, 0, 240, 320}, 0, 0},     {screen, {-10, -10, 20, 20}, 0, 0},
      {screen, {0, 0, 240, 320}, -5, 0},    {screen, {0, 0, 240, 320}, 0, -7},
      {screen, {1, 3, 17, 9}, 1, 3},        {screen, {3, 2, 8, 1}, 200, 300},
      {screen, {0, 0, 240, 320}, 235, 317}, {screen, {200, 300, 100, 100}, 200, 300},
      {screen, {0, 0, 240, 320}, 240, 0},   {screen, {0, 0, 240, 320}, -240, 0},
      {screen, {-32768, -32768, 32767, 32767}, 0, 0}, {screen, {5, 5, -3, 10}, 5, 5},
      {screen, {10, 10, 0, 10}, 10, 10},    {odd, {0, 0, 77, 45}, 0, 0},
      {odd, {1, 0, 76, 45}, 3, 0},          {odd, {2, 1, 7, 40}, 233, 290},
      {odd, {0, 0, 77, 45}, -3, -3},        {odd, {-5, -5, 200, 200}, 170, 280},
  };
  const Pixel unset = static_cast<Pixel>(0x12345678);
  Pixel* frame = this->Bitmap();
  std::vector<Pixel> expected(240 * 320);
  for (const Case& c : cases) {
    std::fill(frame, frame + 240 * 320, unset);
    std::fill(expected.begin(), expected.end(), unset);
    PlainConvert(c.surface, c.rect, c.dx, c.dy, expected.data(), 240, 320, this->Table());
    this->Convert(c.surface, &c.rect, static_cast<int16_t>(c.dx), static_cast<int16_t>(c.dy));
    int wrong = 0;
    for (int i = 0; i < 240 * 320; i++) wrong += frame[i] != expected[i];
    EXPECT_EQ(wrong, 0) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height << " to "
                        << c.dx << "," << c.dy;
  }
  GfxFreeSurface(odd);
}

// Presents of the whole screen convert only the blocks that changed: after
// each one the bitmap is the whole conversion, across sprites drawn and
// erased, whole new pictures, palette changes (single ones and a fade's run
// of them), partial presents and a new frame bitmap, on a screen of whole
// 32-pixel blocks and on one with a stretch of blocks and pixels left over;
// and what changed in the bitmap lies inside what the present copied to the
// window.
TYPED_TEST(PresentKinds, ChangedBlocksGiveTheWholeConversionAfterEveryPresent) {
  using Pixel = TypeParam;
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{240, 320}, Size{161, 99}}) {
    const int w = size.w, h = size.h, n = w * h;
    this->OpenKind(w, h);
    Surface* screen = this->Screen();
    std::vector<uint8_t> rgb = DistinctPalette();
    GfxSetPalette(rgb.data());
    FillNoise(screen, 5);
    std::mt19937 random(9);
    std::vector<Pixel> expected(n), before(n);
    const GfxRect whole{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    int withPairs = 0;
    for (int step = 0; step < 400; step++) {
      const int x = int(random() % (w + 10)) - 5, y = int(random() % (h + 10)) - 5, rw = 1 + int(random() % 40),
                rh = 1 + int(random() % 20);
      const uint8_t index = static_cast<uint8_t>(random());
      for (int r = std::max(y, 0); r < std::min(y + rh, h); r++) {
        for (int c = std::max(x, 0); c < std::min(x + rw, w); c++) screen->pixels[r * w + c] = index;
      }
      switch (step % 37) {
        case 7:  // a new palette: the same indices, other colours
        case 26:
        case 27:
        case 28:  // a fade: a new one at every present
          rgb[(step % GFX_COLORS) * 3] ^= 0xF8;
          GfxSetPalette(rgb.data());
          break;
        case 12:  // a new picture, every block changed
          FillNoise(screen, uint32_t(step));
          break;
        case 19: {  // a partial present of another picture over the bitmap
          Surface* other = GfxCreateSurface(50, 30);
          ASSERT_NE(other, nullptr);
          FillNoise(other, uint32_t(step));
          GfxRect part{0, 0, 50, 30};
          GfxPresentRect(other, &part, static_cast<int16_t>(x), static_cast<int16_t>(y));
          GfxFreeSurface(other);
          break;
        }
        case 31:  // the bitmap made again
          GfxDestroyFrameBitmap();
          ASSERT_TRUE(GfxCreateFrameBitmap());
          break;
        default: break;
      }
      if (step % 5 == 4) continue;  // several changes between two presents
      Pixel* frame = this->Bitmap();
      std::copy(frame, frame + n, before.begin());
      this->Shown().clear();
      withPairs += SysEngine()->colorPairsState == GFX_PAIRS_READY;
      GfxPresent();
      PlainConvert(screen, whole, 0, 0, expected.data(), w, h, this->Table());
      int wrong = 0;
      for (int i = 0; i < n; i++) wrong += frame[i] != expected[i];
      ASSERT_EQ(wrong, 0) << w << "x" << h << " step " << step;
      const ShownRect shown = this->Shown().empty() ? ShownRect{0, 0, 0, 0} : this->Shown().back();
      int unshown = 0;
      for (int i = 0; i < n; i++) {
        const int px = i % w, py = i / w;
        const bool inside = px >= shown.x && px < shown.x + shown.width && py >= shown.y && py < shown.y + shown.height;
        unshown += frame[i] != before[i] && !inside;
      }
      ASSERT_EQ(unshown, 0) << w << "x" << h << " step " << step << ": changed pixels the window copy left out";
    }
    // the 5-6-5 presents took the colour pairs once the palette held
    if (sizeof(Pixel) == sizeof(uint16_t)) {
      EXPECT_GT(withPairs, 100) << w << "x" << h;
    }
    this->TearDown();
  }
}

// The compare of the changed blocks marks exactly the blocks that differ and
// copies them, with the processor's wide vectors and without: block counts
// around a stretch of 8 and a mask word of 64, differences at either end of
// a block.
TEST(PresentBlocks, EveryCompareMarksTheBlocksThatDifferAndCopiesThem) {
  typedef void (*Mark)(const uint8_t*, uint8_t*, size_t, uint64_t*);
  const Mark marks[] = {GfxMarkChangedBlocks, GfxMarkChangedBlocksPlain};
  std::mt19937 random(4);
  for (const size_t blocks : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{63}, size_t{64}, size_t{65}, size_t{2400}}) {
    const size_t bytes = blocks * GFX_PRESENT_BLOCK;
    std::vector<uint8_t> source(bytes + 1);
    for (uint8_t& v : source) v = static_cast<uint8_t>(random());
    std::vector<uint8_t> old = source;
    std::vector<bool> differs(blocks);
    for (size_t b = 0; b < blocks; b++) {
      const int kind = int(random() % 4);  // same, first byte, last byte, a byte inside
      differs[b] = kind != 0;
      if (kind != 0) old[b * GFX_PRESENT_BLOCK + (kind == 1 ? 0 : kind == 2 ? 31 : 1 + random() % 30)] ^= 0x80;
    }
    old[bytes] = static_cast<uint8_t>(source[bytes] + 1);  // past the last block: neither compared nor copied
    for (Mark mark : marks) {
      std::vector<uint8_t> shown = old;
      std::vector<uint64_t> changed((blocks + 63) / 64, ~uint64_t{0});
      mark(source.data(), shown.data(), blocks, changed.data());
      int wrong = 0;
      for (size_t b = 0; b < changed.size() * 64; b++) {
        const bool marked = (changed[b / 64] >> (b % 64)) & 1;
        wrong += marked != (b < blocks && differs[b]);
      }
      EXPECT_EQ(wrong, 0) << blocks << " blocks, " << (mark == GfxMarkChangedBlocks ? "fastest" : "plain");
      EXPECT_TRUE(std::equal(source.begin(), source.begin() + long(bytes), shown.begin())) << blocks << " blocks";
      EXPECT_EQ(shown[bytes], old[bytes]) << blocks << " blocks";
    }
  }
}

// The page's colours are the desktop's: each index's RGBA bytes are its
// 5-6-5 colour widened, which narrows back to that colour; a new RGBA bitmap
// is white.
TEST_F(Present, TheRGBAColoursAreTheWidened565OnesInByteOrder) {
  Open(240, 320, true, true, true);
  int white = 0;
  for (int i = 0; i < 240 * 320; i++) white += FrameRGBA()[i] == 0xFFFFFFFFu;
  EXPECT_EQ(white, 240 * 320);
  std::vector<uint8_t> rgb = DistinctPalette();
  rgb[0] = rgb[1] = rgb[2] = 255;  // white and black stay themselves
  rgb[3] = rgb[4] = rgb[5] = 0;
  GfxSetPalette(rgb.data());
  const EngineRecord* e = SysEngine();
  for (int n = 0; n < GFX_COLORS; n++) {
    uint8_t b[4];
    std::memcpy(b, &e->colorTableRGBA[n], sizeof b);
    const uint16_t c = e->colorTable[n];
    EXPECT_EQ(((b[0] >> 3) << 11) | ((b[1] >> 2) << 5) | (b[2] >> 3), c) << "index " << n;
    EXPECT_EQ(b[3], 255) << "index " << n;
    // the low bits repeat the high ones: the widened channel is the nearest to the 5- or 6-bit level
    EXPECT_EQ(b[0] & 7, b[0] >> 5);
    EXPECT_EQ(b[1] & 3, b[1] >> 6);
  }
  uint8_t w[4], k[4];
  std::memcpy(w, &e->colorTableRGBA[0], 4);
  std::memcpy(k, &e->colorTableRGBA[1], 4);
  EXPECT_EQ(std::vector<uint8_t>(w, w + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(k, k + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
}

// An RGBA present copies to the window only the rows and columns of the
// blocks it converted: nothing for a still frame.
TEST_F(Present, AnRGBAPresentCopiesOnlyWhatChanged) {
  Open(240, 320, true, true, true);
  FillNoise(Screen(), 2);
  GfxPresent();
  GfxPresent();
  EXPECT_EQ(Shown(), (std::vector<ShownRect>{{0, 0, 240, 320}})) << "the first in full, the still one not at all";
  Shown().clear();
  Screen()->pixels[10 * 240 + 70] ^= 1;  // block 2405: x 64..95 of row 10
  GfxPresent();
  Screen()->pixels[20 * 240 + 230] ^= 1;  // block 4806 runs from x 224 of row 20 to x 15 of row 21
  GfxPresent();
  Screen()->pixels[5 * 240 + 40] ^= 1;  // x 16..47 of row 5, and x 96..127 of row 300
  Screen()->pixels[300 * 240 + 100] ^= 1;
  GfxPresent();
  GfxFrameTouched();
  GfxPresent();
  EXPECT_EQ(Shown(), (std::vector<ShownRect>{
                         {64, 10, 32, 1}, {0, 20, 240, 2}, {16, 5, 112, 296}, {0, 0, 240, 320}}));
}

TEST_F(Present, ClippingCasesLandWhereTheyShould) {
  Open(240, 320);
  std::vector<uint8_t> rgb = DistinctPalette();
  GfxSetPalette(rgb.data());
  FillNoise(Screen(), 3);
  const uint16_t* table = SysEngine()->colorTable;
  // Looks up the colour a source pixel should have; 240 is the row length of the screen opened
  // above.
  auto at = [&](int x, int y) { return table[Screen()->pixels[y * 240 + x]]; };
  // (-10, -10, 20, 20) to (0, 0): the 10 x 10 block at (0, 0)
  std::fill(Frame(), Frame() + 240 * 320, 0x1234);
  GfxRect block{-10, -10, 20, 20};
  GfxConvert565(Screen(), &block, 0, 0);
  EXPECT_EQ(FramePixel(0, 0), at(0, 0));
  EXPECT_EQ(FramePixel(9, 9), at(9, 9));
  // The pixels just past the right and bottom edges must still hold the marker.
  EXPECT_EQ(FramePixel(10, 0), 0x1234);
  EXPECT_EQ(FramePixel(0, 10), 0x1234);
  // the whole surface to (-5, 0): source columns 5..239 to bitmap 0..234
  std::fill(Frame(), Frame() + 240 * 320, 0x1234);
  GfxRect whole{0, 0, 240, 320};
  GfxConvert565(Screen(), &whole, -5, 0);
  EXPECT_EQ(FramePixel(0, 0), at(5, 0));
  // Source column 239 moves left by five to 234; columns 235 to 239 of the bitmap receive nothing.
  EXPECT_EQ(FramePixel(234, 319), at(239, 319));
  EXPECT_EQ(FramePixel(235, 0), 0x1234);
  EXPECT_EQ(FramePixel(239, 319), 0x1234);
}

TEST_F(Present, AnAllZeroScreenIsWhiteThenBlackWithTheGamePalette) {
  Open(240, 320);
  GfxClearTarget();
  GfxPresent();
  int white = 0;
  for (int i = 0; i < 240 * 320; i++) white += Frame()[i] == 0xFFFF;
  EXPECT_EQ(white, 240 * 320);
  std::vector<uint8_t> rgb = GreyRampPalette();
  // The surface bytes stay zero. The new palette alone turns index 0 from white to black, and the
  // frame is compared after the next present.
  GfxSetPalette(rgb.data());
  GfxPresent();
  int black = 0;
  for (int i = 0; i < 240 * 320; i++) black += Frame()[i] == 0x0000;
  EXPECT_EQ(black, 240 * 320);
  // Two presents make two window copies, so entry 1 belongs to the second.
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1], (ShownRect{0, 0, 240, 320}));
}

TEST_F(Present, ARepaintShowsTheColoursOfTheLastPresent) {
  Open(160, 160);
  GfxClearTarget();
  GfxPresent();
  std::vector<uint8_t> rgb = GreyRampPalette();
  GfxSetPalette(rgb.data());
  // Drops the copy made by the first present, leaving just the repaint's copy to compare.
  Shown().clear();
  GfxRepaint();
  // Converting again would give black, since the grey ramp has black at index 0. White shows that
  // the repaint copies the bitmap as it stands.
  EXPECT_EQ(FramePixel(0, 0), 0xFFFF);
  EXPECT_EQ(FramePixel(159, 159), 0xFFFF);
  EXPECT_EQ(Shown(), (std::vector<ShownRect>{{0, 0, 160, 160}}));
}

TEST_F(Present, WindowCopiesAreClampedToTheBitmap) {
  Open(240, 320);
  struct Case {
    GfxRect rect;
    GfxRect clamped;     // the rectangle afterwards
    ShownRect shown;     // width 0: no copy
  };
  // Two results are checked per row. The caller's rectangle is cut at the right and bottom (240 -
  // 200 = 40, 320 - 300 = 20) but keeps a negative origin, while the copied one is cut at the left
  // and top too: -10 + 30 leaves 20 columns, and -50 + 30 leaves none.
  const Case cases[] = {
      {{200, 300, 100, 100}, {200, 300, 40, 20}, {200, 300, 40, 20}},
      {{0, 0, 240, 320}, {0, 0, 240, 320}, {0, 0, 240, 320}},
      {{300, 400, 10, 10}, {240, 320, 0, 0}, {0, 0, 0, 0}},
      {{-10, -20, 30, 40}, {-10, -20, 30, 40}, {0, 0, 20, 20}},
      {{-50, 0, 30, 10}, {-50, 0, 30, 10}, {0, 0, 0, 0}},
      {{10, 10, 0, 5}, {10, 10, 0, 5}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Shown().clear();
    // The call writes the clamped values back into its argument, so each case works on a copy.
    GfxRect rect = c.rect;
    GfxBlitToWindow(&rect);
    EXPECT_EQ(rect.x, c.clamped.x);
    EXPECT_EQ(rect.y, c.clamped.y);
    EXPECT_EQ(rect.width, c.clamped.width);
    EXPECT_EQ(rect.height, c.clamped.height);
    std::vector<ShownRect> expected;
    if (c.shown.width != 0) expected.push_back(c.shown);
    EXPECT_EQ(Shown(), expected) << c.rect.x << "," << c.rect.y;
  }
}

TEST_F(Present, NothingHappensWithoutAScreenOrAPlatform) {
  // Opened this way the rig has a frame bitmap but no screen surface yet, so a present has no
  // source.
  Open(160, 160, true, false);
  GfxPresent();
  GfxRect rect{0, 0, 160, 160};
  GfxPresentRect(nullptr, &rect, 0, 0);
  EXPECT_TRUE(Shown().empty());
  // White is the colour the bitmap starts with, so nothing was converted into it.
  EXPECT_EQ(FramePixel(80, 80), 0xFFFF);
  PlatformRecord* platform = SysEngine()->platform;
  SysEngine()->platform = nullptr;
  GfxRepaint();
  SysEngine()->platform = platform;
  EXPECT_TRUE(Shown().empty());
}

// The whole engine, headless: white frame at start, a drawn frame saved as PNG.
TEST(PresentRun, StartsWhiteAndSavesTheFrameOfAChosenTick) {
  FakeReset();
  ScratchDataDir data;
  // Minus one tells a start event that did not arrive from a frame without white pixels.
  int whiteAtStart = -1;
  Fake().onEvent = [&](const Event& e) {
    EngineRecord* eng = SysEngine();
    if (e.type == EVT_START) {
      int w = 0, h = 0;
      const uint16_t* frame = PlatHeadlessFrame(&w, &h);
      whiteAtStart = 0;
      // A null frame ends the loop at once and leaves the count at 0, which fails the check after
      // the run without reading through the pointer.
      for (int i = 0; frame != nullptr && i < w * h; i++) whiteAtStart += frame[i] == 0xFFFF;
      EXPECT_EQ(GfxGetTarget(), eng->screenSurface);
    }
    if (e.type == EVT_TICK) {
      GfxClearTarget();
      // The bar is as wide as the tick number, so tick 3 draws 3 x 10 pixels and successive frames
      // differ.
      GfxRect bar{0, 0, static_cast<int16_t>(PlatHeadlessTick()), 10};
      GfxFillRect(&bar, 255);
      GfxPresent();
    }
  };
  std::string frames = data.path + "/frames";
  PlatOptions options;
  options.headless = true;
  options.ticks = 5;
  options.width = 160;
  options.height = 160;
  options.framesDir = frames;
  // All five ticks draw and present, but just tick 3 is asked for, so the file for tick 4 must be
  // absent.
  options.frameTicks = {3};
  ASSERT_EQ(SysRunOptions(FakeApp(), options), SYS_EXIT_OK);
  EXPECT_EQ(whiteAtStart, 160 * 160);
  EXPECT_TRUE(std::filesystem::exists(frames + "/frame-00003.png"));
  EXPECT_FALSE(std::filesystem::exists(frames + "/frame-00004.png"));
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
}
