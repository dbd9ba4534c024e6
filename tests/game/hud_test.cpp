// The HUD bars: what each value shows and what the drawing writes back.
#include "tests/game/game_fixture.h"

namespace {
constexpr uint8_t kTop = 11, kBottom = 12, kBar = 55, kLife = 77, kMore = 88;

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
    for (int k = 0; k < 4; k++) keys[size_t(k) * 15 * 15 + 15 * 7 + 7] = uint8_t(100 + k);  // a dot per key
    Provide(1310, keys);
    Deliver(EVT_START);
  }
  uint8_t At(int x, int y) {
    return GameLink()->screenPixels[(rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x];
  }
};
}  // namespace

TEST_F(Hud, ScoreIsCappedAndKeptAt9999) {
  rec->score = 10000;
  HudDrawTop();
  EXPECT_EQ(rec->score, 9999);
  rec->score = 312;
  HudDrawTop();
  EXPECT_EQ(rec->score, 312);
}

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
  EXPECT_EQ(GameLink()->cleanPixels[9 + 160 * 9], 100);
  EXPECT_EQ(GameLink()->savedPixels[159 + 160 * 19], kTop);
  EXPECT_EQ(GameLink()->savedPixels[160 * 20], 0);  // the room below the bar is not touched
}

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
    for (int j = 0; j < 5; j++) EXPECT_EQ(At(51 + 10 * j + 5, 155), j < c.icons ? kLife : kBottom) << c.lives;
    EXPECT_EQ(At(102, 155), c.mark ? kMore : kBottom) << c.lives;
  }
}
