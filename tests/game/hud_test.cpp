// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD bars: what each value shows and what the drawing writes back.
#include "tests/game/game_fixture.h"

namespace {
// Every image the bars use is filled with indices of its own, so a pixel read back tells what was
// drawn there. Some ranges overlap: key dots are 100 to 103, the same as digits 0 to 3, and the
// light rows from 120 run into the later glyphs. A check therefore has to look where only one of
// them can be.
constexpr uint8_t kTop = 11, kBottom = 12, kBar = 55, kLife = 77, kMore = 88;
constexpr uint8_t kGlyph = 100;   // big-font glyph g marks its first column, row 0, with kGlyph + g
constexpr uint8_t kLight = 120;   // light image rows: kLight + row
constexpr uint8_t kWeapon = 60;   // weapon 49 + k: all kWeapon + k
constexpr uint8_t kInk = 1;       // small-font ink


// SetUp hands over all the images first and then starts the game on them; the tests set values in
// the record, call a draw function and read pixels in frame coordinates.
class Hud : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Provide(1045, std::vector<uint8_t>(160 * 20, kTop));
    Provide(1050, std::vector<uint8_t>(160 * 10, kBottom));
    Provide(1640, std::vector<uint8_t>(50 * 5, kBar));
    Provide(1630, std::vector<uint8_t>(10 * 10, kLife));
    Provide(1650, std::vector<uint8_t>(5 * 5, kMore));
    std::vector<uint8_t> keys(15 * 60, 0);
    // The sheet holds four 15 by 15 keys one below the other, with the dot at (7, 7) of each: key
    // 1 starts at 225 and has its dot at 225 + 112 = 337.
    for (int k = 0; k < 4; k++) keys[size_t(k) * 15 * 15 + 15 * 7 + 7] = uint8_t(100 + k);  // a dot per key
    Provide(1310, keys);
    std::vector<uint8_t> big(665 * 14, 0);
    // x is the sum of the widths so far. The comma runs left to right, so x grows by the width of
    // the current glyph before g moves on; the other order would shift every mark.
    for (int g = 0, x = 0; g < 43; x += DrawBigGlyphWidth(g), g++) {
      // A glyph of zero width has no column of its own; its mark would land on the next glyph's.
      if (DrawBigGlyphWidth(g) > 0) big[size_t(x)] = uint8_t(kGlyph + g);
    }
    Provide(1090, big);
    std::vector<uint8_t> small(172 * 5, 0);
    // Three columns of ink and one blank in every row, a pattern that repeats every 4 pixels.
    for (size_t i = 0; i < small.size(); i++) small[i] = (i % 172) % 4 < 3 ? kInk : 0;
    Provide(1085, small);
    std::vector<uint8_t> lights(15 * 45);
    // i / 15 is the row, so the 45 rows carry 120 to 164 and a pixel also tells which source row
    // it came from.
    for (size_t i = 0; i < lights.size(); i++) lights[i] = uint8_t(kLight + i / 15);
    Provide(1330, lights);
    const int widths[5] = {16, 14, 28, 21, 14};
    for (int k = 0; k < 5; k++) Provide(ResourceId(1350 + 10 * k), std::vector<uint8_t>(widths[k] * 10, kWeapon + k));
    // Has to come after the Provide calls, so that the start finds these images.
    Deliver(EVT_START);
  }
  void ClearFrame() { std::memset(GameLink()->screenPixels, 0, size_t(rec->screenPitch) * rec->screenRows); }
  uint8_t At(int x, int y) {
    // Rows are screenPitch apart, which need not be the frame's 160, and the frame has its own
    // origin on the screen.
    return GameLink()->screenPixels[(rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x];
  }
};
}  // namespace

// The cap is written back to the record and not only applied to the digits: 10000 becomes 9999 for
// good, while 312 is left alone.
TEST_F(Hud, ScoreIsCappedAndKeptAt9999) {
  rec->score = 10000;
  HudDrawTop();
  EXPECT_EQ(rec->score, 9999);
  rec->score = 312;
  HudDrawTop();
  EXPECT_EQ(rec->score, 312);
}

// Each leading zero is a text of its own and takes 18 pixels; the number follows as one text
// spaced by its glyph widths. For 312 that is a zero at 86, then 104, 121 after a 3 of 17 pixels
// and 133 after a 1 of 12. 45 and 9999 look evenly spaced only because 4 and 9 are 18 wide.
TEST_F(Hud, ScoreShowsFourDigitsWithLeadingZeroTexts18PixelsApart) {
  struct Glyph {
    int x;
    char c;
  };
  struct Case {
    int16_t score;
    std::vector<Glyph> glyphs;  // where each glyph starts, at y = 3
  } cases[] = {
      {0, {{86, '0'}, {104, '0'}, {122, '0'}, {140, '0'}}},
      {7, {{86, '0'}, {104, '0'}, {122, '0'}, {140, '7'}}},
      {45, {{86, '0'}, {104, '0'}, {122, '4'}, {140, '5'}}},
      {312, {{86, '0'}, {104, '3'}, {121, '1'}, {133, '2'}}},  // "312" as one text from 104
      {1000, {{86, '1'}, {98, '0'}, {115, '0'}, {132, '0'}}},
      {10000, {{86, '9'}, {104, '9'}, {122, '9'}, {140, '9'}}},
  };
  for (const Case& c : cases) {
    rec->score = c.score;
    HudDrawTop();
    // Counting the marks over the whole row catches a fifth digit that the list of positions would
    // miss.
    int marks = 0;
    for (int x = 0; x < 160; x++) marks += At(x, 3) >= kGlyph && At(x, 3) < kGlyph + 43;
    EXPECT_EQ(marks, 4) << c.score;
    for (const Glyph& g : c.glyphs) EXPECT_EQ(At(g.x, 3), kGlyph + (g.c - '0')) << c.score << " at " << g.x;
  }
}

TEST_F(Hud, LightShowsItsImageAndTheRoomsLeft) {
  struct Case {
    int16_t kind;
    bool image;              // slot 48 loaded
    int top, bottom;         // rows the image covers; -1: none
    int firstRow;            // its source row
    int numberX;             // x of lightRooms in small text; -1: none
  } cases[] = {{1, true, 149, 158, 0, 116}, {2, true, 148, 159, 15, 120}, {0, true, -1, -1, 0, -1},
               {3, true, -1, -1, 0, -1},    {1, false, -1, -1, 0, 116}};
  // Kept because the loop empties the slot for the case without an image; it is put back after the
  // loop.
  void* const image = GameLink()->imageTable[IMG_LIGHTS];
  for (const Case& c : cases) {
    ClearFrame();
    rec->lightKind = c.kind;
    rec->lightRooms = 8;
    GameLink()->imageTable[IMG_LIGHTS] = c.image ? image : nullptr;
    HudDrawBottom();
    for (int y = 145; y < 160; y++) {
      const bool covered = c.top >= 0 && y >= c.top && y <= c.bottom;
      // The image rises above the bar, whose own pixels start at row 150, so uncovered rows from
      // 145 to 149 must still be 0 from ClearFrame. For kind 2, row 150 is source row 15 + 2,
      // index 137.
      const uint8_t want = covered ? uint8_t(kLight + c.firstRow + (y - c.top)) : y >= 150 ? kBottom : 0;
      EXPECT_EQ(At(104, y), want) << c.kind << " row " << y;
      if (y == c.top || y == c.bottom) {
        EXPECT_EQ(At(118, y), want) << c.kind << " row " << y;
      }
    }
    EXPECT_EQ(At(119, 150), kBottom) << c.kind;
    // The number 8 is one digit wide. Started at 116 it ends before 120, so exactly one of the two
    // columns has ink.
    for (int x : {116, 120}) EXPECT_EQ(At(x, 153) == kInk, x == c.numberX) << c.kind << " at " << x;
  }
  GameLink()->imageTable[IMG_LIGHTS] = image;
}

// The four firearms all end at x 152, for example 124 + 28 and 131 + 21, which leaves room for the
// ammunition at 154. Weapon 49 reaches 156 and has no number, so column 154 shows its own image.
TEST_F(Hud, WeaponShowsAtItsPlaceWithAmmoForFirearms) {
  struct Case {
    int16_t weapon;
    int x, width;
  } cases[] = {{49, 140, 16}, {50, 138, 14}, {51, 124, 28}, {52, 131, 21}, {53, 138, 14}};
  for (const Case& c : cases) {
    ClearFrame();
    rec->weapon = c.weapon;
    rec->ammo = 2;
    HudDrawBottom();
    const uint8_t mark = uint8_t(kWeapon + c.weapon - 49);
    EXPECT_EQ(At(c.x, 150), mark) << c.weapon;
    EXPECT_EQ(At(c.x + c.width - 1, 158), mark) << c.weapon;
    EXPECT_EQ(At(c.x - 1, 150), kBottom) << c.weapon;
    EXPECT_EQ(At(c.x, 159), kBottom) << c.weapon;  // 9 of the image's 10 rows
    EXPECT_EQ(At(154, 153), c.weapon == 49 ? mark : kInk) << c.weapon;
  }
  ClearFrame();
  rec->weapon = 0;
  HudDrawBottom();
  EXPECT_EQ(At(140, 150), kBottom);
  EXPECT_EQ(At(154, 153), kBottom);
}

// One draw makes one pass from the left, each empty slot taking its right neighbour: slot 1 takes
// the 5, slot 2 takes the 0 of slot 3, and slot 3 takes the 6. That leaves 3, 5, 0, 6, and the gap
// at slot 2 closes only in the next draw. The slots are drawn after the pass, 15 pixels apart, key
// 3 using the first image.
TEST_F(Hud, KeySlotsCloseOneGapPerDrawAndTheBarIsSaved) {
  int16_t slots[6] = {3, 0, 5, 0, 6, 0};
  std::memcpy(rec->keySlots, slots, sizeof slots);
  HudDrawTop();
  EXPECT_EQ(std::vector<int16_t>(rec->keySlots, rec->keySlots + 6), (std::vector<int16_t>{3, 5, 0, 6, 0, 0}));
  EXPECT_EQ(At(2 + 7, 2 + 7), 100);       // key 3 in slot 0
  EXPECT_EQ(At(17 + 7, 2 + 7), 102);      // key 5 in slot 1
  EXPECT_EQ(At(32 + 7, 2 + 7), kTop);     // slot 2 empty
  EXPECT_EQ(At(47 + 7, 2 + 7), 103);      // key 6 in slot 3
  HudDrawTop();
  EXPECT_EQ(std::vector<int16_t>(rec->keySlots, rec->keySlots + 6), (std::vector<int16_t>{3, 5, 6, 0, 0, 0}));
  // Both 160-wide copies must hold the bar too: (9, 9) is the dot of key 3 and (159, 19) the bar's
  // last pixel.
  EXPECT_EQ(GameLink()->cleanPixels[9 + 160 * 9], 100);
  EXPECT_EQ(GameLink()->savedPixels[159 + 160 * 19], kTop);
  EXPECT_EQ(GameLink()->savedPixels[160 * 20], 0);  // the room below the bar is not touched
}

// The bar has 50 columns for 100 points, and the cleared part is 50 less half the health, rounded
// down: 40 clears 30, and 1 clears all 50. An emptied bar is index 0, while at 0 or below no bar
// is drawn and the background stays.
TEST_F(Hud, HealthBarEmptiesFromTheLeft) {
  struct Case {
    int16_t health;
    int clearedUpTo;  // columns 2 .. 2 + cleared - 1 are index 0; -1: no bar at all
  } cases[] = {{100, 0}, {40, 30}, {1, 50}, {0, -1}, {-5, -1}};
  for (const Case& c : cases) {
    rec->health = c.health;
    HudDrawBottom();
    for (int x = 2; x < 52; x++) {
      uint8_t want = c.clearedUpTo < 0 ? kBottom : (x - 2 < c.clearedUpTo ? 0 : kBar);
      ASSERT_EQ(At(x, 153), want) << c.health << " at " << x;
    }
  }
}

TEST_F(Hud, LivesShowUpToFiveIconsAndTheMark) {
  struct Case {
    int16_t lives;
    int icons;
    bool mark;
  } cases[] = {{6, 5, true}, {5, 5, false}, {2, 2, false}, {0, 0, false}};
  for (const Case& c : cases) {
    rec->lives = c.lives;
    HudDrawBottom();
    // Samples the middle of each 10-pixel icon. Five icons end at x 100, so the mark for more than
    // five lives is read beyond them.
    for (int j = 0; j < 5; j++) EXPECT_EQ(At(51 + 10 * j + 5, 155), j < c.icons ? kLife : kBottom) << c.lives;
    EXPECT_EQ(At(102, 155), c.mark ? kMore : kBottom) << c.lives;
  }
}
