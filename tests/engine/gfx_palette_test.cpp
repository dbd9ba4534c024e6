// SPDX-License-Identifier: GPL-3.0-or-later
// The default palette, its 5-6-5 table and the nearest-colour search.
#include <array>

#include "tests/engine/gfx_fixture.h"

namespace {
// Pins the palette's bytes, the packed colours made from them and the index the search gives.
// Except for the cube count, which fills a buffer of its own, each test opens the rig and then
// reads the tables in the engine's record or asks GfxNearestColor. A grey ramp serves as the
// game's palette.
class Palette : public GfxRig {};

struct Rgb {
  uint8_t r, g, b;
};

Rgb Entry(int n) {
  const uint8_t* p = SysEngine()->paletteRGB + n * 3;
  return Rgb{p[0], p[1], p[2]};
}
}  // namespace

TEST_F(Palette, DefaultTableHasItsFiguresAndItsRegions) {
  Open(240, 320);
  const uint16_t* table = SysEngine()->colorTable;
  EXPECT_EQ(table[0], 0xFFFF);
  EXPECT_EQ(table[255], 0x0000);
  // {255, 204, 255} packed: 31 << 11, 51 << 5 and 31 make 0xFE7F.
  EXPECT_EQ(table[1], 0xFE7F);
  struct Case {
    int index;
    Rgb rgb;
  };
  const Case cases[] = {
      {0, {255, 255, 255}},   {1, {255, 204, 255}},  {6, {255, 255, 204}},   {107, {0, 0, 153}},
      {108, {255, 255, 102}}, {214, {0, 51, 0}},     {165, {102, 102, 102}}, {215, {17, 17, 17}},
      {224, {238, 238, 238}}, {225, {192, 192, 192}}, {226, {128, 0, 0}},    {229, {0, 128, 128}},
      {230, {0, 0, 0}},       {239, {0, 0, 0}},      {240, {255, 255, 255}}, {249, {102, 102, 102}},
      {255, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rgb got = Entry(c.index);
    EXPECT_EQ(got.r, c.rgb.r) << c.index;
    EXPECT_EQ(got.g, c.rgb.g) << c.index;
    EXPECT_EQ(got.b, c.rgb.b) << c.index;
  }
}

TEST_F(Palette, EveryCubeColourButBlackAppearsOnceInTheFirst215Entries) {
  std::array<uint8_t, GFX_PALETTE_BYTES> rgb{};
  GfxBuildDefaultPalette(rgb.data());
  std::array<int, 216> seen{};
  for (int n = 0; n < 215; n++) {
    int r = rgb[n * 3], g = rgb[n * 3 + 1], b = rgb[n * 3 + 2];
    // Must hold before counting, or an off-cube value would be rounded into another colour's slot.
    ASSERT_TRUE(r % 51 == 0 && g % 51 == 0 && b % 51 == 0) << n;
    // Slots run from white at 0 to black at 5 * 36 + 5 * 6 + 5 = 215; {255, 204, 255} lands at 6.
    seen[(5 - r / 51) * 36 + (5 - g / 51) * 6 + (5 - b / 51)]++;
  }
  for (int k = 0; k < 215; k++) EXPECT_EQ(seen[k], 1) << k;
  EXPECT_EQ(seen[215], 0);  // black is not in the cube
}

TEST_F(Palette, SetPaletteKeepsTheTopBitsOfEachChannel) {
  Open(160, 160);
  struct Case {
    Rgb rgb;
    uint16_t packed;
  };
  // Red and blue keep 5 bits and green 6: 200, 100, 50 become 25, 25, 6, packed as 0xCB26. {7, 3,
  // 7} loses every bit, {8, 4, 8} keeps the lowest of each.
  const Case cases[] = {
      {{200, 100, 50}, 0xCB26}, {{255, 255, 255}, 0xFFFF}, {{7, 3, 7}, 0x0000},
      {{8, 4, 8}, 0x0821},      {{255, 0, 0}, 0xF800},     {{0, 255, 0}, 0x07E0}, {{0, 0, 255}, 0x001F},
  };
  std::vector<uint8_t> rgb = GreyRampPalette();
  for (size_t i = 0; i < std::size(cases); i++) {
    rgb[i * 3] = cases[i].rgb.r;
    rgb[i * 3 + 1] = cases[i].rgb.g;
    rgb[i * 3 + 2] = cases[i].rgb.b;
  }
  GfxSetPalette(rgb.data());
  for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(SysEngine()->colorTable[i], cases[i].packed) << i;
}

TEST_F(Palette, NearestColourPrefersTheHighestIndexAmongEquals) {
  Open(160, 160);
  struct Case {
    Rgb rgb;
    uint8_t index;
  };
  // A search that kept the first match would give 215 for {17, 17, 17} and 230 for {0, 0, 1}.
  const Case cases[] = {
      {{17, 17, 17}, 254},    // exact at 215 and 254
      {{102, 102, 102}, 249}, // exact at 165 and 249
      {{192, 192, 192}, 225}, {{0, 128, 0}, 228},  // exact, once
      {{0, 0, 1}, 255},       // as near to 230..239 as to 255
      {{255, 204, 255}, 1},   {{128, 0, 1}, 226}, {{190, 190, 190}, 225},
      {{255, 255, 255}, 0},   {{0, 0, 0}, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GfxNearestColor(c.rgb.r, c.rgb.g, c.rgb.b), c.index) << int(c.rgb.r) << "," << int(c.rgb.g) << ","
                                                                   << int(c.rgb.b);
  }
}

TEST_F(Palette, WhiteAndBlackAnswersDoNotFollowTheGamePalette) {
  Open(160, 160);
  std::vector<uint8_t> rgb = GreyRampPalette();  // black at 0, white at 255
  GfxSetPalette(rgb.data());
  // The ramp has white at 255 and black at 0, yet the answers stay 0 and 255; one step away, 254
  // and 1 do follow the ramp.
  EXPECT_EQ(GfxNearestColor(255, 255, 255), 0);
  EXPECT_EQ(GfxNearestColor(0, 0, 0), 255);
  EXPECT_EQ(GfxNearestColor(254, 254, 254), 254);
  EXPECT_EQ(GfxNearestColor(1, 1, 1), 1);
}

TEST_F(Palette, WithoutGraphicsTheSearchAnswersZeroAndSetPaletteDoesNothing) {
  Open(160, 160, true, false);
  EXPECT_EQ(GfxNearestColor(17, 17, 17), 0);
  // Black still gives 255 with no palette there, so this answer cannot come from a table.
  EXPECT_EQ(GfxNearestColor(0, 0, 0), 255);
  std::vector<uint8_t> rgb = GreyRampPalette();
  GfxSetPalette(rgb.data());
  EXPECT_EQ(SysEngine()->paletteRGB, nullptr);
  EXPECT_EQ(SysEngine()->colorTable, nullptr);
}

TEST_F(Palette, NullTableChangesNothing) {
  Open(160, 160);
  GfxSetPalette(nullptr);
  // Still the default white and entry 1's default green.
  EXPECT_EQ(SysEngine()->colorTable[0], 0xFFFF);
  EXPECT_EQ(Entry(1).g, 204);
}
