// SPDX-License-Identifier: GPL-3.0-or-later
// Both fonts, drawn from small synthetic font images in ImageTable slots 15
// and 16: cells and '$', pen advance, spaces, '@', and the shaded ramp.
#include "tests/game/draw_fixture.h"

namespace {
constexpr int kSmallPitch = 172;
constexpr int kBigPitch = 665;

int BigStart(int glyph) {
  int start = 0;
  for (int g = 0; g < glyph; g++) start += DrawBigGlyphWidth(g);
  return start;
}

class Fonts : public DrawRig {
 protected:
  void SetUp() override {
    DrawRig::SetUp();
    // small: three inked columns of values 1..9, a hole at (1, 2), the fourth column empty
    small.assign(kSmallPitch * 5, 0);
    for (int g = 0; g < 43; g++) {
      for (int r = 0; r < 5; r++) {
        for (int c = 0; c < 3; c++) small[r * kSmallPitch + g * 4 + c] = static_cast<uint8_t>(1 + (g + r + c) % 9);
      }
      small[2 * kSmallPitch + g * 4 + 1] = 0;
    }
    // big: an outline (28) along the top row and the first column, fill 60 + glyph, a hole at (13, 1)
    big.assign(kBigPitch * 14, 0);
    for (int g = 0; g < 43; g++) {
      for (int r = 0; r < 14; r++) {
        for (int c = 0; c < DrawBigGlyphWidth(g); c++) {
          uint8_t v = (r == 0 || c == 0) ? 28 : static_cast<uint8_t>(60 + g);
          if (r == 13 && c == 1) v = 0;
          big[r * kBigPitch + BigStart(g) + c] = v;
        }
      }
    }
    GameLink()->imageTable[IMG_SMALL_FONT] = small.data();
    GameLink()->imageTable[IMG_BIG_FONT] = big.data();
  }
  std::vector<uint8_t> small;
  std::vector<uint8_t> big;
};
}  // namespace

TEST_F(Fonts, SmallCellsInkThreeColumnsAsIndexOneAndLeaveTheFourth) {
  DrawSmallText("AB", Pixels(), 0, 0);
  for (int r = 0; r < 5; r++) {
    for (int c = 0; c < 8; c++) {
      bool hole = r == 2 && (c == 1 || c == 5);
      uint8_t expected = (c == 3 || c == 7 || hole) ? 50 : 1;
      EXPECT_EQ(At(c, r), expected) << c << "," << r;
    }
  }
  EXPECT_EQ(At(8, 0), 50);
  EXPECT_EQ(At(0, 5), 50);
}

TEST_F(Fonts, SmallTextStopsAtDollarAndSpacesMoveFour) {
  DrawSmallText("12345$78", Pixels(), 10, 10);
  EXPECT_EQ(At(10 + 4 * 4, 10), 1);
  EXPECT_EQ(At(10 + 5 * 4, 10), 50);
  EXPECT_EQ(At(10 + 6 * 4, 10), 50);
  DrawSmallText("1 2", Pixels(), 10, 30);
  EXPECT_EQ(At(14, 30), 50);
  EXPECT_EQ(At(18, 30), 1);
  // characters the font does not have are spaces too
  DrawSmallText("1a2", Pixels(), 10, 40);
  EXPECT_EQ(At(14, 40), 50);
  EXPECT_EQ(At(18, 40), 1);
}

TEST_F(Fonts, BigGlyphsShareAColumnAndSpacesMoveThirteen) {
  struct Case {
    const char* text;
    int zeroAt;  // pen of the '0' glyph, from x
  };
  const Case cases[] = {{"10", 12}, {"1 0", 12 + 13}, {"1@0", 11}, {" 0", 13}, {"1a0", 12 + 13}};
  for (const Case& c : cases) {
    Screen(240, 320);
    DrawBigText(c.text, Pixels(), 20, 40);
    EXPECT_EQ(At(20 + c.zeroAt, 45), 28) << c.text;      // the '0' outline column
    EXPECT_EQ(At(20 + c.zeroAt + 1, 45), 60) << c.text;  // its fill
    EXPECT_EQ(At(20 + c.zeroAt + 17, 45), 60) << c.text;  // its last column
    EXPECT_EQ(At(20 + c.zeroAt + 18, 45), 50) << c.text;  // past its 18 columns
  }
  Screen(240, 320);
  DrawBigText("10", Pixels(), 20, 40);
  EXPECT_EQ(At(20, 45), 28);
  EXPECT_EQ(At(31, 45), 61);  // '1' up to the shared column
  EXPECT_EQ(At(33, 53), 50);  // a zero glyph pixel leaves the frame as it was
  EXPECT_EQ(At(34, 53), 60);
}

TEST_F(Fonts, ATrailingSpaceDrawsNothingMore) {
  DrawBigText("1", Pixels(), 20, 40);
  std::vector<uint8_t> once(screen.bytes);
  Screen(240, 320);
  DrawBigText("1 ", Pixels(), 20, 40);
  EXPECT_EQ(screen.bytes, once);
}

TEST_F(Fonts, ShadedRampClimbsEverySecondRowOnTallScreensOnly) {
  struct Case {
    int width, height;
    int ramp[14];
  };
  const Case cases[] = {
      {240, 320, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7}},
      {240, 400, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7}},
      {240, 300, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {160, 160, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    Screen(c.width, c.height);
    DrawBigTextShaded("80", Pixels(), 5, 60, 100);
    for (int r = 1; r < 14; r++) {
      EXPECT_EQ(At(5 + 2, 60 + r), 100 + c.ramp[r]) << c.height << " row " << r;        // '8'
      EXPECT_EQ(At(5 + 16 + 2, 60 + r), 100 + c.ramp[r]) << c.height << " row " << r;   // '0': ramp restarts
      EXPECT_EQ(At(5, 60 + r), 1) << c.height << " row " << r;                          // outline
    }
    EXPECT_EQ(At(5 + 2, 60), 1);  // top outline row
  }
  Screen(240, 320);
  DrawBigTextShaded("5", Pixels(), 0, 0, 100);
  EXPECT_EQ(At(3, 5), 103);
  Screen(240, 300);
  DrawBigTextShaded("5", Pixels(), 0, 0, 100);
  EXPECT_EQ(At(3, 5), 105);
}

TEST_F(Fonts, TextOffTheSurfaceIsClippedAndMissingFontsDrawNothing) {
  // every glyph, near every edge of the surface
  const char* all = "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int places[][2] = {{-45, 0}, {150, 0}, {0, -85}, {0, 235}, {-300, -300}, {500, 500}, {-30000, 30000}};
  for (const auto& p : places) {
    DrawSmallText(all, Pixels(), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]));
    DrawBigText(all, Pixels(), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]));
    DrawBigTextShaded(all, Pixels(), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]), 250);
  }
  EXPECT_TRUE(screen.GuardsIntact());
  Screen(240, 320);
  std::vector<uint8_t> before(screen.bytes);
  GameLink()->imageTable[IMG_SMALL_FONT] = nullptr;
  GameLink()->imageTable[IMG_BIG_FONT] = nullptr;
  DrawSmallText("ABC", Pixels(), 0, 0);
  DrawBigText("ABC", Pixels(), 0, 0);
  DrawBigTextShaded("ABC", Pixels(), 0, 0, 3);
  DrawSmallText(nullptr, Pixels(), 0, 0);
  EXPECT_EQ(screen.bytes, before);
}
