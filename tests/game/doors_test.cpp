// SPDX-License-Identifier: GPL-3.0-or-later
// Doors, gates and switches: keys, set-backs, and switches that open gates
// anywhere in the level.
#include "tests/game/room_fixture.h"

namespace {
using namespace room_test;

class DoorTest : public RoomFixture {
 protected:
  void SetKeys(std::vector<int16_t> keys) {
    keys.resize(KEY_SLOTS, 0);
    std::memcpy(rec->keySlots, keys.data(), sizeof rec->keySlots);
  }
  std::vector<int16_t> Keys() { return std::vector<int16_t>(rec->keySlots, rec->keySlots + KEY_SLOTS); }
};

// Door 1 stands at cell (10, 22); the hero walks into it at row 24.
TEST_F(DoorTest, TheKeyInSlot2OpensTheDoorAfterTwoSetBacks) {
  Start(1, {{0, 0, Floor(), {"background 1", "door 0: door 1 at 10,22"}}});
  Enter(0, 0, 60, 120);
  EXPECT_EQ(At(50, 110), kClosedDoor);
  SetKeys({4, 5, 3});
  rec->score = 10;
  rec->playerX = 52;  // after a step left: X = 10
  ClearEffects();
  DoorTouch(true);
  EXPECT_EQ(RoomDoors()[0].closed, 0);
  EXPECT_EQ(rec->playerX, 55);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{4, 5, 0, 0, 0, 0}));
  EXPECT_EQ(rec->score, 12);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_DOOR_UNLOCKED});
  EXPECT_EQ(At(50, 110), kOpenDoor);
  EXPECT_EQ(Saved(69, 134), kOpenDoor);
  // open now: walked through, and drawn open when the room is entered again
  rec->playerX = 52;
  DoorTouch(true);
  EXPECT_EQ(rec->playerX, 52);
  Enter(0, 0, 60, 120);
  EXPECT_EQ(At(50, 110), kOpenDoor);
  EXPECT_EQ(At(69, 134), kOpenDoor);
}

TEST_F(DoorTest, WithoutItsKeyADoorOrAGateSetsTheHeroBack) {
  struct Case {
    const char* door;
    bool movingLeft;
    int16_t x;       // after the step
    int16_t back;    // where he is set back to
  } cases[] = {
      {"door 2", true, 54, 55}, {"door 2", false, 47, 45}, {"gate link 1", true, 50, 55}, {"gate link 1", false, 45, 45},
  };
  std::vector<Room> rooms;
  for (size_t i = 0; i < std::size(cases); i++) {
    rooms.push_back(Room{int(i), 0, Floor(), {"background 1", std::string("door 0: ") + cases[i].door + " at 10,22"}});
  }
  Start(1, rooms);
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    Enter(int(i), 0, 80, 120);
    SetKeys({3, 5, 6, 3, 5});  // every key but the one of door 2
    for (int16_t y : {105, 120, 124}) {
      rec->playerX = c.x;
      rec->playerY = y;
      DoorTouch(c.movingLeft);
      EXPECT_EQ(rec->playerX, c.back) << c.door << " at y " << y;
    }
    rec->playerX = c.x;
    rec->playerY = 100;  // above the doorway
    DoorTouch(c.movingLeft);
    EXPECT_EQ(rec->playerX, c.x) << c.door;
    EXPECT_EQ(RoomDoors()[0].closed, 1) << c.door;
    EXPECT_EQ(Keys(), (std::vector<int16_t>{3, 5, 6, 3, 5, 0})) << c.door;
  }
}

// The switch in room (0, 0) at cell (20, 24); gates of its link elsewhere.
class SwitchTest : public DoorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SwitchTest, OpensTheFirstGateOfItsLinkInEveryRoomAtOnce) {
  const std::string kind = GetParam();
  Start(1, {
               {0, 0, Floor(), {"background 1", "door 0: gate link 2 at 4,22", "door 5: " + kind + " link 2 at 20,24"}},
               {1, 0, Floor(), {"background 2", "door 0: gate link 2 at 4,22", "door 1: gate link 3 at 8,22",
                                "door 3: gate link 2 at 12,22"}},
               {2, 0, Floor(), {"background 3", "door 9: gate link 2 at 4,22"}},
               {3, 0, Floor(), {"background 4", "door 2: gate link 4 at 4,22"}},
           });
  Enter(0, 0, 100, 120);
  EXPECT_EQ(At(20, 110), kClosedDoor + 4);
  EXPECT_EQ(At(100, 120), kSwitch);
  rec->playerX = 102;
  DoorTouch(false);
  EXPECT_EQ(RoomDoors()[5].closed, 0);
  EXPECT_EQ(RoomRecordAt(0)->doors[0].closed, 0);
  EXPECT_EQ(RoomRecordAt(1)->doors[0].closed, 0);
  EXPECT_EQ(RoomRecordAt(1)->doors[1].closed, 1);
  EXPECT_EQ(RoomRecordAt(1)->doors[3].closed, 1);
  EXPECT_EQ(RoomRecordAt(2)->doors[9].closed, 0);
  EXPECT_EQ(RoomRecordAt(3)->doors[2].closed, 1);
  EXPECT_EQ(Effects(), (std::vector<int>{SFX_GATES_OPEN, SFX_GATES_OPEN}));  // the last two of three
  EXPECT_EQ(At(100, 120), kSwitch + 1);
  EXPECT_EQ(Saved(100, 120), kSwitch + 1);
  // the gate of this room is gone from the picture too
  EXPECT_EQ(At(20, 110), BackgroundMark(1));
  EXPECT_EQ(Saved(20, 110), BackgroundMark(1));
  Enter(1, 0, 100, 120);
  EXPECT_EQ(At(20, 110), BackgroundMark(2));
  EXPECT_EQ(At(40, 110), kClosedDoor + 4);
  EXPECT_EQ(At(60, 110), kClosedDoor + 4);
  // a used switch shows as used and does nothing more
  Enter(0, 0, 100, 120);
  EXPECT_EQ(At(100, 120), kSwitch + 1);
  ClearEffects();
  DoorTouch(false);
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(RoomRecordAt(1)->doors[3].closed, 1);
}
INSTANTIATE_TEST_SUITE_P(BothSizes, SwitchTest, ::testing::Values("switch-small", "switch-large"));
}  // namespace
