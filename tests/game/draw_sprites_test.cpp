// SPDX-License-Identifier: GPL-3.0-or-later
// The blitters: transparency, mirroring, silhouettes, zoom, fills, block
// copies, and clipping against the whole screen surface.
#include <random>

#include "tests/game/draw_fixture.h"

namespace {
// Runs small images through the blitters and compares the pixels left on the screen surface with
// hand-written values or with PlainBlit, a slow reference that tests each pixel against the
// surface. Blit picks the routine by Kind, so one loop can cover all five. The fixture starts each
// test on a 240 x 320 screen filled with 50, so a remaining 50 marks a pixel that was not written.
// Calling Screen again replaces the surface and recomputes the frame origin, which is (40, 80) at
// that size and (0, 0) at 160 x 160.
class Blitters : public DrawRig {};

enum Kind { OPAQUE, SPRITE, MIRRORED, SILHOUETTE, SILHOUETTE_MIRRORED };
// Indexed by Kind, so the order must match the enum.
const char* const kKindNames[] = {"opaque", "sprite", "mirrored", "silhouette", "silhouette mirrored"};

// Narrows the arguments to 16 bits, so callers must stay within -32768 to 32767. DrawOpaque takes
// no first row, so firstRow has no effect for OPAQUE.
void Blit(Kind kind, const uint8_t* image, int w, int h, int firstRow, uint8_t* dest, int x, int y) {
  auto W = static_cast<int16_t>(w), H = static_cast<int16_t>(h), R = static_cast<int16_t>(firstRow);
  auto X = static_cast<int16_t>(x), Y = static_cast<int16_t>(y);
  switch (kind) {
    case OPAQUE: DrawOpaque(image, W, H, dest, X, Y); break;
    case SPRITE: DrawSprite(image, W, H, R, dest, X, Y); break;
    case MIRRORED: DrawSpriteMirrored(image, W, H, R, dest, X, Y); break;
    case SILHOUETTE: DrawSilhouette(image, W, H, R, dest, X, Y); break;
    case SILHOUETTE_MIRRORED: DrawSilhouetteMirrored(image, W, H, R, dest, X, Y); break;
  }
}

// One pixel at a time, each kept only when it lies inside the surface.
void PlainBlit(Kind kind, const uint8_t* image, int w, int h, int firstRow, uint8_t* surface, int pitch, int rows,
               int ox, int oy, int x, int y) {
  // Matches DrawOpaque, which reads from row 0 whatever firstRow the caller gave.
  if (kind == OPAQUE) firstRow = 0;
  bool mirrored = kind == MIRRORED || kind == SILHOUETTE_MIRRORED;
  for (int i = 0; i < h; i++) {
    for (int j = 0; j < w; j++) {
      int sx = ox + x + j, sy = oy + y + i;
      // Clips in surface coordinates, not frame coordinates, so pixels in the border around the
      // frame are still drawn.
      if (sx < 0 || sx >= pitch || sy < 0 || sy >= rows) continue;
      // Mirroring reverses the column read, not the column written: with w = 12, j = 0 reads
      // column 11.
      uint8_t v = image[(firstRow + i) * w + (mirrored ? w - 1 - j : j)];
      // Must come before the silhouette step, which would otherwise turn transparent zeros into 1.
      if (kind != OPAQUE && v == 0) continue;
      // A silhouette keeps 28 and flattens every other nonzero value to 1.
      if ((kind == SILHOUETTE || kind == SILHOUETTE_MIRRORED) && v != 28) v = 1;
      surface[sy * pitch + sx] = v;
    }
  }
}
}  // namespace

TEST_F(Blitters, OneRowThroughEachRoutine) {
  const uint8_t row[4] = {0, 28, 5, 1};
  struct Case {
    Kind kind;
    uint8_t expected[4];  // 50: unchanged
  };
  // Reversing 0, 28, 5, 1 puts the zero last, so both mirrored kinds leave 50 in the fourth place.
  // The silhouettes turn 5 into 1 but keep 28.
  const Case cases[] = {
      {OPAQUE, {0, 28, 5, 1}},     {SPRITE, {50, 28, 5, 1}},          {MIRRORED, {1, 5, 28, 50}},
      {SILHOUETTE, {50, 28, 1, 1}}, {SILHOUETTE_MIRRORED, {1, 1, 28, 50}},
  };
  for (const Case& c : cases) {
    // A fresh surface for each kind; otherwise a transparent pixel would show what the kind before
    // it drew there.
    Screen(240, 320);
    Blit(c.kind, row, 4, 1, 0, Pixels(), 20, 30);
    for (int j = 0; j < 4; j++) EXPECT_EQ(At(20 + j, 30), c.expected[j]) << kKindNames[c.kind] << " " << j;
    // The columns on either side of the four written ones, 19 and 24, must keep the fill.
    EXPECT_EQ(At(19, 30), 50);
    EXPECT_EQ(At(24, 30), 50);
  }
}

TEST_F(Blitters, MirroredRowLandsRightToLeft) {
  const uint8_t row[3] = {7, 0, 9};
  DrawSpriteMirrored(row, 3, 1, 0, Pixels(), 10, 0);
  EXPECT_EQ(At(10, 0), 9);
  EXPECT_EQ(At(11, 0), 50);
  EXPECT_EQ(At(12, 0), 7);
}

TEST_F(Blitters, AnAllZeroSpriteChangesNothing) {
  std::vector<uint8_t> image(15 * 15, 0);
  std::vector<uint8_t> before(screen.bytes);
  for (Kind kind : {SPRITE, MIRRORED, SILHOUETTE, SILHOUETTE_MIRRORED}) Blit(kind, image.data(), 15, 15, 0, Pixels(), 70, 70);
  DrawZoomed(image.data(), 15, 15, 0, Pixels(), 0, 0, 9);
  // The comparison covers the guard bytes as well as the pixels.
  EXPECT_EQ(screen.bytes, before);
}

TEST_F(Blitters, FirstRowSelectsTheFrameAndTheFrameSitsAtTheOrigin) {
  // two 2 x 2 frames stacked: 1 2 / 3 4, then 5 6 / 7 8
  const uint8_t image[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The first row counts pixel rows, not frames: row 2 is where the second 2 x 2 frame starts.
  DrawSprite(image, 2, 2, 2, Pixels(), 0, 0);
  EXPECT_EQ(Pixels()[80 * 240 + 40], 5);
  EXPECT_EQ(Pixels()[81 * 240 + 41], 8);
  Screen(160, 160);
  DrawSprite(image, 2, 2, 0, Pixels(), 0, 0);
  EXPECT_EQ(Pixels()[0], 1);
  // With no border the origin is (0, 0), so frame pixel (1, 1) is at 1 * 160 + 1.
  EXPECT_EQ(Pixels()[161], 4);
}

TEST_F(Blitters, BlocksStrayingOffTheSurfaceAreClippedToIt) {
  // A fixed seed gives the same image on every run.
  std::mt19937 random(5);
  // Twenty rows of 12 pixels. The kinds that take a first row draw rows 10 to 19, DrawOpaque rows
  // 0 to 9.
  std::vector<uint8_t> image(12 * 20);
  for (uint8_t& v : image) v = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
  image[5] = 28;
  const int screens[][2] = {{240, 320}, {160, 160}, {176, 220}};
  // frame positions near and past every edge of the frame and of the surface
  const int places[][2] = {{-5, -3},   {150, 150}, {-45, 10},   {195, 10}, {10, -85}, {10, 235},
                           {-50, -90}, {230, 310}, {-2000, 0},  {0, 2000}, {-30000, -30000},
                           {30000, 30000}, {155, -2}, {-8, 155}};
  for (const auto& size : screens) {
    for (const auto& place : places) {
      for (Kind kind : {OPAQUE, SPRITE, MIRRORED, SILHOUETTE, SILHOUETTE_MIRRORED}) {
        Screen(size[0], size[1]);
        // Same size, fill and guards as the screen, so the two blocks can be compared byte for
        // byte.
        GuardedBlock expected(static_cast<size_t>(size[0]) * size[1], 50);
        PlainBlit(kind, image.data(), 12, 10, 10, expected.data(), size[0], size[1], rec->frameOriginX,
                  rec->frameOriginY, place[0], place[1]);
        Blit(kind, image.data(), 12, 10, 10, Pixels(), place[0], place[1]);
        // Comparing whole blocks also checks the guards here, before the next Screen call replaces
        // this surface.
        ASSERT_EQ(screen.bytes, expected.bytes)
            << kKindNames[kind] << " at " << place[0] << "," << place[1] << " on " << size[0] << "x" << size[1];
      }
    }
  }
}

TEST_F(Blitters, ZoomedPixelsBecomeSquaresAndZerosLeaveTheirs) {
  const uint8_t image[4] = {3, 0, 0, 4};
  DrawZoomed(image, 2, 2, 0, Pixels(), 10, 20, 3);
  for (int y = 0; y < 6; y++) {
    for (int x = 0; x < 6; x++) {
      // At step 3 the 2 x 2 image covers 6 x 6 pixels: 3 fills the top-left square, 4 the
      // bottom-right, and the two zeros leave 50.
      uint8_t expected = x < 3 && y < 3 ? 3 : (x >= 3 && y >= 3 ? 4 : 50);
      EXPECT_EQ(At(10 + x, 20 + y), expected) << x << "," << y;
    }
  }
  // the hiscore hero figure: 10 x 15 at step 9, across the bottom edge too
  std::vector<uint8_t> hero(10 * 30, 6);
  DrawZoomed(hero.data(), 10, 15, 15, Pixels(), 36, 18, 9);
  EXPECT_EQ(At(36, 18), 6);
  // Ten columns and fifteen rows at step 9 make 90 x 135 pixels, so the last one is at offset (89,
  // 134).
  EXPECT_EQ(At(36 + 89, 18 + 134), 6);
  DrawZoomed(hero.data(), 10, 15, 0, Pixels(), 100, 200, 9);
  Screen(160, 160);
  DrawZoomed(hero.data(), 10, 15, 0, Pixels(), -40, 100, 9);
  // Clipping starts inside a square here: x = 0 is 40 pixels into the figure, in source column 4,
  // and y = 159 is 59 pixels down, in source row 6.
  EXPECT_EQ(At(0, 159), 6);
}

TEST_F(Blitters, FillsAndClearsStayInsideTheSurface) {
  DrawClearRect(-50, -90, Pixels(), 20, 20);  // the top-left corner of the border
  // Frame position (-50, -90) is surface position (-10, -10), so only 10 x 10 of the 20 x 20
  // rectangle remains, ending at pixel (9, 9).
  EXPECT_EQ(Pixels()[0], 0);
  EXPECT_EQ(Pixels()[9 * 240 + 9], 0);
  EXPECT_EQ(Pixels()[10 * 240 + 10], 50);
  DrawClearRect(150, 230, Pixels(), 100, 100);  // off the bottom right
  // The rectangle starts at surface position (190, 310), which leaves 50 columns and 10 rows of
  // it.
  EXPECT_EQ(Pixels()[319 * 240 + 239], 0);
  EXPECT_EQ(Pixels()[310 * 240 + 190], 0);
  EXPECT_EQ(Pixels()[310 * 240 + 189], 50);
  EXPECT_EQ(Pixels()[309 * 240 + 190], 50);
  DrawClearRect(10, 10, Pixels(), -5, 10);
  EXPECT_EQ(At(10, 10), 50);
  // a raw box inside the screen is clipped at its right and bottom edges
  DrawFillBox(Pixels() + 300 * 240 + 230, 30, 30, 9);
  // The address alone gives the position, row 300 and column 230, so the 30 x 30 box is cut to 10
  // columns and 20 rows.
  EXPECT_EQ(Pixels()[300 * 240 + 239], 9);
  EXPECT_EQ(Pixels()[319 * 240 + 230], 9);
  EXPECT_EQ(Pixels()[301 * 240 + 0], 50);  // no wrap into the next row
  // an address outside the screen writes nothing
  std::vector<uint8_t> before(screen.bytes);
  // One row before the pixels is still inside the guard stretch, so a stray write would show up in
  // the comparison.
  DrawFillBox(Pixels() - 240, 10, 10, 9);
  DrawFillBox(Pixels() + 240 * 320, 10, 10, 9);
  DrawFillBox(nullptr, 10, 10, 9);
  EXPECT_EQ(screen.bytes, before);
}

TEST_F(Blitters, ClearScreenZeroesTheBorderToo) {
  // The odd sizes hold 25921 and 26895 pixels, one and three more than a multiple of four, so a
  // clear in whole four-byte steps would miss the tail.
  const int sizes[][2] = {{176, 220}, {161, 161}, {163, 165}};
  for (const auto& size : sizes) {
    Screen(size[0], size[1]);
    DrawClearScreen();
    std::vector<uint8_t> zero(static_cast<size_t>(size[0]) * size[1], 0);
    EXPECT_TRUE(std::equal(zero.begin(), zero.end(), Pixels())) << size[0] << "x" << size[1];
  }
}

// A block that would pass column 159 is moved to 159 - w, one column short of
// the edge, as the handheld's routine did; the game's frames are drawn as it
// drew them, and a caller that must reach column 159 cuts its block's width
// instead (the shot's erase).
TEST_F(Blitters, CopyBlockAdjustsXAndAddressesEachSideByItsPointer) {
  struct Case {
    int x, w;
    int copiedAt;
  };
  // The width is kept when x moves: -3 becomes 0, and 155 + 10 passes 160, so x becomes 159 - 10 =
  // 149. At 150 the block ends exactly on column 159 and stays.
  const Case cases[] = {{-3, 10, 0}, {155, 10, 149}, {150, 10, 150}, {0, 160, 0}, {40, 20, 40}};
  uint8_t* clean = buffer.data();
  // Values run from 1 to 251, so a copied pixel can't be mistaken for the zeros of the saved block
  // below.
  for (int i = 0; i < 160 * 160; i++) clean[i] = static_cast<uint8_t>(i % 251 + 1);
  for (const Case& c : cases) {
    // buffer -> frame
    Screen(240, 320);
    DrawCopyBlock(clean, static_cast<int16_t>(c.w), 5, Pixels(), static_cast<int16_t>(c.x), 30);
    for (int j = 0; j < c.w; j++) {
      // The moved x applies to the source too, so each pixel keeps its frame position. The buffer
      // has a pitch of 160 and no origin.
      ASSERT_EQ(At(c.copiedAt + j, 30), clean[30 * 160 + c.copiedAt + j]) << c.x << " " << j;
      ASSERT_EQ(At(c.copiedAt + j, 34), clean[34 * 160 + c.copiedAt + j]) << c.x << " " << j;
    }
    if (c.copiedAt > 0) {
      EXPECT_EQ(At(c.copiedAt - 1, 30), 50);
    }
    EXPECT_EQ(At(c.copiedAt + c.w, 30), 50);
    EXPECT_EQ(At(c.copiedAt, 35), 50);
    // frame -> buffer
    GuardedBlock saved(160 * 160, 0);
    // The same routine with the pointers swapped: the screen side is now the one read with origin
    // and pitch.
    DrawCopyBlock(Pixels(), static_cast<int16_t>(c.w), 5, saved.data(), static_cast<int16_t>(c.x), 30);
    EXPECT_EQ(saved.data()[30 * 160 + c.copiedAt], clean[30 * 160 + c.copiedAt]) << c.x;
    EXPECT_EQ(saved.data()[29 * 160 + c.copiedAt], 0);
    EXPECT_TRUE(saved.GuardsIntact());
  }
}

TEST_F(Blitters, CopyBlockIntoTheBorderKeepsWithinBothBlocks) {
  uint8_t* clean = buffer.data();
  for (int i = 0; i < 160 * 160; i++) clean[i] = 7;
  // rows above and below the frame exist in the screen but not in the buffer
  DrawCopyBlock(clean, 20, 40, Pixels(), 10, -20);
  // Of rows -20 to 19, only 0 to 19 exist in the buffer, so row -1 keeps its fill.
  EXPECT_EQ(At(10, -1), 50);
  EXPECT_EQ(At(10, 0), 7);
  EXPECT_EQ(At(29, 19), 7);
  DrawCopyBlock(clean, 20, 40, Pixels(), 10, 150);
  EXPECT_EQ(At(10, 159), 7);
  EXPECT_EQ(At(10, 160), 50);
  // frame -> frame: the same block in place
  DrawCopyBlock(Pixels(), 100, 400, Pixels(), 0, -200);
  // far away or null: nothing
  std::vector<uint8_t> before(screen.bytes);
  DrawCopyBlock(clean, 20, 20, Pixels(), 10, 30000);
  DrawCopyBlock(clean, 20, 20, Pixels(), 10, -30000);
  DrawCopyBlock(nullptr, 20, 20, Pixels(), 10, 10);
  DrawCopyBlock(clean, 20, 20, nullptr, 10, 10);
  EXPECT_EQ(screen.bytes, before);
}

TEST_F(Blitters, ZeroAndNegativeSizesDrawNothing) {
  // a 4 x 4 image read by every routine, placed inside the frame
  std::vector<uint8_t> image(16, 9);
  uint8_t* clean = buffer.data();
  std::memset(clean, 7, 160 * 160);
  struct Case {
    int w, h, step;
  };
  // Zero, negative and lowest 16-bit sizes; -32768 has no positive counterpart in 16 bits. The
  // last two cases have a valid size and a bad step.
  const Case cases[] = {{0, 4, 2}, {4, 0, 2}, {-1, 4, 2}, {4, -1, 2}, {-4, -4, 2},
                        {-32768, 4, 2}, {4, -32768, 2}, {4, 4, 0}, {4, 4, -3}};
  for (const Case& c : cases) {
    auto w = static_cast<int16_t>(c.w), h = static_cast<int16_t>(c.h), step = static_cast<int16_t>(c.step);
    std::vector<uint8_t> before(screen.bytes);
    std::vector<uint8_t> cleanBefore(buffer.bytes);
    // Only DrawZoomed takes a step. In the cases with a bad step the size is a valid 4 x 4, which
    // the other routines would draw.
    if (c.step > 0) {
      for (Kind kind : {OPAQUE, SPRITE, MIRRORED, SILHOUETTE, SILHOUETTE_MIRRORED}) {
        Blit(kind, image.data(), c.w, c.h, 0, Pixels(), 20, 20);
      }
      DrawClearRect(20, 20, Pixels(), w, h);
      DrawFillBox(&At(20, 20), w, h, 3);
      DrawCopyBlock(clean, w, h, Pixels(), 20, 20);
      DrawCopyBlock(Pixels(), w, h, clean, 20, 20);
    }
    DrawZoomed(image.data(), w, h, 0, Pixels(), 20, 20, step);
    EXPECT_EQ(screen.bytes, before) << c.w << "x" << c.h << " step " << c.step;
    EXPECT_EQ(buffer.bytes, cleanBefore) << c.w << "x" << c.h;
  }
}

TEST_F(Blitters, NothingIsDrawnWithoutARecordOrAScreen) {
  const uint8_t image[4] = {1, 2, 3, 4};
  // The pixel pointer stays valid, so the zero pitch alone has to stop the drawing.
  rec->screenPitch = 0;
  std::vector<uint8_t> before(screen.bytes);
  DrawSprite(image, 2, 2, 0, Pixels(), 0, 0);
  DrawClearScreen();
  Screen(240, 320);
  SysSetGameRecord(nullptr);
  DrawOpaque(image, 2, 2, Pixels(), 0, 0);
  DrawCopyBlock(buffer.data(), 2, 2, Pixels(), 0, 0);
  SysSetGameRecord(rec);
  EXPECT_EQ(screen.bytes, before);
}
