// SPDX-License-Identifier: GPL-3.0-or-later
// Taking items: what each type does, points and their popup, limits.
#include "tests/game/room_fixture.h"

namespace {
using namespace room_test;

// The hero stands at object cell (10, 24); the items of the room are given.
class ItemTest : public RoomFixture {
 protected:
  // The position in the list becomes the item number in the room text, so Item(i) is items[i].
  // Score, health and lives get values of their own so that a gain can be told from a start value.
  void StartWith(const std::vector<std::string>& items) {
    std::vector<std::string> record = {"background 1"};
    for (size_t i = 0; i < items.size(); i++) record.push_back("item " + std::to_string(i) + ": " + items[i]);
    Start(1, {{0, 0, Floor(), record}});
    rec->score = 100;
    rec->health = 50;
    rec->lives = 3;
    // Pixel (50, 120) is cell (10, 24) at 5 pixels a cell.
    Enter(0, 0, 50, 120);
    // Last, so that only effects played by ItemTake are left to compare.
    ClearEffects();
  }
  ItemRecord& Item(int i) { return RoomItems()[i]; }
};

// Score is the gain over the starting 100 and popup the number shown; the remaining fields are the
// values after taking, so health 75 means 25 points on top of 50.
struct TakeCase {
  const char* item;
  int effect;
  int score, popup;          // added
  int16_t lightKind, lightRooms, lives, health, weapon, ammo, treasures;
};
constexpr TakeCase kTakeCases[] = {
    {"torch", SFX_LIGHT, 0, 0, LIGHT_TORCH, 8, 3, 50, 0, 0, 0},
    {"lamp", SFX_LIGHT, 0, 0, LIGHT_LAMP, 5, 3, 50, 0, 0, 0},
    {"treasure 1", SFX_TREASURE_17, 5, 5, 0, 0, 3, 50, 0, 0, 1},
    {"treasure 10", SFX_TREASURE_26, 25, 25, 0, 0, 3, 50, 0, 0, 1},
    {"health 4", SFX_HEALTH_BIG, 0, 0, 0, 0, 3, 75, 0, 0, 0},
    {"health 2", SFX_HEALTH_SMALL, 0, 0, 0, 0, 3, 100, 0, 0, 0},
    {"knife", SFX_WEAPON, 3, 3, 0, 0, 3, 50, 49, 0, 0},
    {"zapper", SFX_WEAPON, 3, 3, 0, 0, 3, 50, 53, 8, 0},
    {"life", SFX_EXTRA_LIFE, 5, 5, 0, 0, 4, 50, 0, 0, 0},
    {"map", SFX_PALM_OR_MAP, 5, 0, 0, 0, 3, 50, 0, 0, 0},
};

class ItemTakeCase : public ItemTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(ItemTakeCase, EachTypeDoesItsPartWhenTaken) {
  const TakeCase& c = GetParam();
  StartWith({std::string(c.item) + " at 10,24"});
  // Shows that the item was really drawn; without it the background checks below would pass for an
  // item that never appeared.
  ASSERT_NE(At(50, 120), BackgroundMark(1)) << c.item;
  ItemTake();
  EXPECT_EQ(Item(0).present, 0) << c.item;
  EXPECT_EQ(At(50, 120), BackgroundMark(1)) << c.item;
  // The saved picture has to lose the item as well, or restoring from it would bring the item back
  // on screen.
  EXPECT_EQ(Saved(50, 120), BackgroundMark(1)) << c.item;
  EXPECT_EQ(Effects(), std::vector<int>{c.effect}) << c.item;
  EXPECT_EQ(rec->score, 100 + c.score) << c.item;
  EXPECT_EQ(rec->popupPoints, c.popup) << c.item;
  EXPECT_EQ(rec->lightKind, c.lightKind) << c.item;
  EXPECT_EQ(rec->lightRooms, c.lightRooms) << c.item;
  EXPECT_EQ(rec->lives, c.lives) << c.item;
  EXPECT_EQ(rec->health, c.health) << c.item;
  EXPECT_EQ(rec->weapon, c.weapon) << c.item;
  EXPECT_EQ(rec->ammo, c.ammo) << c.item;
  EXPECT_EQ(rec->treasureCount, c.treasures) << c.item;
}
INSTANTIATE_TEST_SUITE_P(Types, ItemTakeCase, ::testing::ValuesIn(kTakeCases));

// All nine items lie in one room and a single call takes every one in reach: the hero's column and
// one to either side, in his row and the one below. The row above is out of reach.
TEST_F(ItemTest, TheHeroTouchesItemsOneCellAsideAndOneRowBelow) {
  struct Case {
    int x, y;  // the item's cell; the hero is at (10, 24)
    bool touched;
  } cases[] = {{10, 24, true}, {9, 24, true},  {11, 24, true},  {11, 25, true},  {9, 25, true},
               {12, 24, false}, {8, 24, false}, {10, 23, false}, {10, 26, false}};
  std::vector<std::string> items;
  for (const Case& c : cases) items.push_back("treasure 1 at " + std::to_string(c.x) + "," + std::to_string(c.y));
  StartWith(items);
  ItemTake();
  for (size_t i = 0; i < std::size(cases); i++) {
    EXPECT_EQ(Item(int(i)).present == 0, cases[i].touched) << cases[i].x << "," << cases[i].y;
  }
}

// The second item comes 60 hundredths after the first, so its 10 points join the 20 still showing
// and the second starts again from 5060.
TEST_F(ItemTest, PointsWithinASecondRiseTogether) {
  StartWith({"treasure 6 at 10,24", "treasure 2 at 20,24"});
  SetTime(5000);
  ItemTake();
  EXPECT_EQ(rec->popupPoints, 20);
  EXPECT_EQ(rec->popupStart, 5000u);
  SetTime(5060);
  // Moves him to column 20, onto the second item, which was out of reach of the first call.
  rec->playerX = 100;
  ItemTake();
  EXPECT_EQ(rec->score, 130);
  EXPECT_EQ(rec->popupPoints, 30);
  EXPECT_EQ(rec->popupStart, 5060u);
  EXPECT_EQ(rec->treasureCount, 2);
  EXPECT_EQ(Effects(), (std::vector<int>{SFX_TREASURE_22, SFX_TREASURE_18}));
}

TEST_F(ItemTest, HealthIsCappedAt100) {
  StartWith({"health 1 at 10,24"});
  rec->health = 90;
  ItemTake();
  EXPECT_EQ(rec->health, 100);
}

// The same rifle is tried twice with only the shots changed: 5 left keeps weapon 52 and leaves the
// item in the room, 3 lets it replace the weapon. A refusal changes nothing and makes no sound.
TEST_F(ItemTest, AFirearmIsTakenOnlyWhileTheShotsLeftAreWithinItsLimit) {
  StartWith({"rifle at 10,24"});
  rec->weapon = 52;
  rec->ammo = 5;
  ItemTake();
  EXPECT_EQ(Item(0).present, 1);
  EXPECT_EQ(rec->weapon, 52);
  EXPECT_TRUE(Effects().empty());
  rec->ammo = 3;
  ItemTake();
  EXPECT_EQ(Item(0).present, 0);
  EXPECT_EQ(rec->weapon, 51);
  EXPECT_EQ(rec->ammo, 3);
  EXPECT_EQ(rec->score, 103);
}

// The slot holds the key's number plus 2, so key 2 is stored as 4, and it fills the gap at slot 1
// instead of going behind the last key. Five keys are the limit although there are six slots: the
// last one stays 0.
TEST_F(ItemTest, AKeyGoesToTheFirstFreeSlotAndASixthStaysInTheRoom) {
  StartWith({"key 2 at 10,24"});
  int16_t gap[6] = {3, 0, 5, 0, 0, 0};
  std::memcpy(rec->keySlots, gap, sizeof gap);
  ItemTake();
  EXPECT_EQ(Item(0).present, 0);
  EXPECT_EQ(std::vector<int16_t>(rec->keySlots, rec->keySlots + 6), (std::vector<int16_t>{3, 4, 5, 0, 0, 0}));
  EXPECT_EQ(rec->score, 103);

  // Puts the taken key back into the room for the second half.
  Item(0).present = 1;
  int16_t full[6] = {3, 4, 5, 6, 3, 0};
  std::memcpy(rec->keySlots, full, sizeof full);
  // A blank screen makes the check at (120, 10) prove that the bar was drawn by this call.
  std::memset(GameLink()->screenPixels, 0, size_t(rec->screenPitch) * rec->screenRows);
  ClearEffects();
  ItemTake();
  EXPECT_EQ(Item(0).present, 1);
  EXPECT_EQ(std::vector<int16_t>(rec->keySlots, rec->keySlots + 6), (std::vector<int16_t>{3, 4, 5, 6, 3, 0}));
  EXPECT_EQ(At(120, 10), kHudTop);  // the top bar is drawn again
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(rec->score, 103);
}

// Both palms lie in the same cell and go in one call, 3 points each. The message beyond the text
// still scores but must not replace the 7 that the first palm set.
TEST_F(ItemTest, APalmOpensItsMessageAndScoresWithoutAPopup) {
  StartWith({"palm 7 at 10,24", "palm 8 at 10,24"});
  RoomItems()[1].message = 70;  // beyond the palm text: taken, opens nothing
  rec->playState = PLAY_RUN;
  ItemTake();
  EXPECT_EQ(Item(0).present, 0);
  EXPECT_EQ(Item(1).present, 0);
  EXPECT_EQ(rec->playState, PLAY_OVERLAY);
  EXPECT_EQ(rec->overlayContent, 7);
  EXPECT_EQ(rec->overlayOpen, 0);
  EXPECT_EQ(rec->score, 106);
  EXPECT_EQ(rec->popupPoints, 0);
  EXPECT_EQ(rec->popupStart, 0u);
}

// Palms and the map share PLAY_OVERLAY; overlayContent alone tells which of them is open.
TEST_F(ItemTest, TheLevelMapOpensTheMapOverlay) {
  StartWith({"map at 10,24"});
  ItemTake();
  EXPECT_EQ(rec->playState, PLAY_OVERLAY);
  EXPECT_EQ(rec->overlayContent, OVERLAY_LEVEL_MAP);
}
}  // namespace
