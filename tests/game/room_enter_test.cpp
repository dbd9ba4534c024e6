// SPDX-License-Identifier: GPL-3.0-or-later
// Entering a room: light and dark, secrets, the light used up, the checkpoint.
#include "tests/game/room_fixture.h"

namespace {
using namespace room_test;

// A room whose map row 25 (under a hero at y 130) is all of one cell.
std::vector<std::string> FloorOf(char c) {
  // Row 25 starts at pixel y 20 + 25 * 5 = 145, three cells below a hero at y 130, who stands in
  // row 22. Filling the whole row keeps his x out of the result.
  std::vector<std::string> map(ROOM_ROWS, std::string(ROOM_COLUMNS, '.'));
  map[25] = std::string(ROOM_COLUMNS, c);
  return map;
}

class RoomEnterTest : public RoomFixture {
 protected:
  void StartRooms() {
    // Room i has background i + 1, so one background pixel tells which room was drawn. Two rooms
    // are secret because each secret counts only once, and one test needs a second one still
    // unfound.
    Start(1, {
                 {0, 0, FloorOf('A'), {"background 1", "enemy 0: kind 3 left at 10,26", "enemy 4: kind 1 right at 3,8"}},
                 {1, 0, FloorOf('A'), {"background 2", "dark"}},
                 {2, 0, FloorOf('A'), {"background 3", "dark"}},
                 {3, 0, FloorOf('A'), {"background 4", "dark", "secret"}},
                 {4, 0, FloorOf('A'), {"background 5", "dark", "secret"}},
             });
  }
  // Only map row 25 holds tiles, so nothing covers the background at (80, 60). A room left dark
  // shows 0 there, which is no background's mark.
  bool Lit() { return At(80, 60) == BackgroundMark(RoomCurrent()->background); }
};

TEST_F(RoomEnterTest, LitRoomDrawsLayersAndCountsTheFirstVisit) {
  StartRooms();
  Enter(0, 0, 80, 130);
  EXPECT_EQ(rec->playState, PLAY_RUN);
  EXPECT_TRUE(Lit());
  EXPECT_EQ(Cell(3, 25), TileMark(0, 0));
  EXPECT_EQ(Clean(80, 60), BackgroundMark(1));
  EXPECT_EQ(Saved(80, 60), BackgroundMark(1));
  EXPECT_EQ(At(10, 5), kHudTop);
  EXPECT_EQ(At(10, 155), kHudBottom);
  // Enemy columns become pixels on entry: column 10 gives 10 * 5 = 50, and column 3 gives 15.
  EXPECT_EQ(rec->enemyX[0], 50);
  EXPECT_EQ(rec->enemyX[4], 15);
  EXPECT_EQ(rec->roomCount, 1);
  EXPECT_EQ(RoomCurrent()->visited, 1);
  EXPECT_EQ(GameLink()->roomRecord, rec->rooms[0]);
  EXPECT_EQ(GameLink()->roomEnemies, rec->rooms[0] + 105);
  EXPECT_TRUE(Effects().empty());
  // Entering again finds the visited flag set, so the count of rooms stays at 1.
  Enter(0, 0, 80, 130);
  EXPECT_EQ(rec->roomCount, 1);
}

TEST_F(RoomEnterTest, TheLastRoomOfLightIsLitAndTheNextDarkRoomIsBlack) {
  StartRooms();
  rec->lightKind = LIGHT_TORCH;
  // With one room of light left, the entry takes it to 0 and clears the kind, yet this room must
  // still be drawn lit: the choice cannot rest on the count left afterwards.
  rec->lightRooms = 1;
  Enter(1, 0, 80, 130);
  EXPECT_TRUE(Lit());
  EXPECT_EQ(Clean(80, 60), BackgroundMark(2));
  EXPECT_EQ(Effects(), std::vector<int>{SFX_LIGHT});
  EXPECT_EQ(rec->lightRooms, 0);
  EXPECT_EQ(rec->lightKind, LIGHT_NONE);
  Enter(2, 0, 80, 130);
  EXPECT_EQ(At(80, 60), 0);
  EXPECT_EQ(Cell(3, 25), 0);
  // The clean copy is black too; otherwise restoring cells from it would bring parts of the dark
  // room into view. The panels above and below are drawn all the same.
  EXPECT_EQ(Clean(80, 60), 0);
  EXPECT_EQ(At(10, 5), kHudTop);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_DARK_ROOM});
}

TEST_F(RoomEnterTest, DarkSecretRoomWithoutLightPlaysOnlyTheSecretEffect) {
  StartRooms();
  Enter(3, 0, 80, 130);
  // The secret effect takes the place of the dark room's effect on the first entry. Once the
  // secret is found, the second entry falls back to the dark effect and adds nothing to the count.
  EXPECT_EQ(Effects(), std::vector<int>{SFX_SECRET_ROOM});
  EXPECT_EQ(RoomCurrent()->secret, SECRET_FOUND);
  EXPECT_EQ(rec->secretCount, 1);
  Enter(3, 0, 80, 130);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_DARK_ROOM});
  EXPECT_EQ(rec->secretCount, 1);
  rec->lightKind = LIGHT_TORCH;
  rec->lightRooms = 4;
  Enter(4, 0, 80, 130);
  EXPECT_TRUE(Lit());
  // Ids come back in channel order, so this also checks that the light effect starts before the
  // secret one.
  EXPECT_EQ(Effects(), (std::vector<int>{SFX_LIGHT, SFX_SECRET_ROOM}));
  EXPECT_EQ(rec->secretCount, 2);
  EXPECT_EQ(rec->lightRooms, 3);
}

TEST_F(RoomEnterTest, TheResumedFirstRoomDoesNotUseUpLight) {
  StartRooms();
  rec->lightKind = LIGHT_LAMP;
  rec->lightRooms = 3;
  // Start clears this flag, so it has to be set after StartRooms. The first entry consumes it and
  // keeps all 3 rooms of light; the second pays as usual and leaves 2.
  rec->resumed = 1;
  Enter(1, 0, 80, 130);
  EXPECT_TRUE(Lit());
  EXPECT_EQ(rec->lightRooms, 3);
  EXPECT_EQ(rec->resumed, 0);
  Enter(2, 0, 80, 130);
  EXPECT_EQ(rec->lightRooms, 2);
  EXPECT_EQ(rec->lightKind, LIGHT_LAMP);
}

TEST_F(RoomEnterTest, APositionOutsideTheGridEntersTheNearestRoom) {
  StartRooms();
  Enter(-3, 9, 80, 130);
  EXPECT_EQ(rec->roomColumn, 0);
  EXPECT_EQ(rec->roomRow, 4);
  // Column -3 is held to 0 and row 9 to 4; with five rooms to a grid row that is record 4 * 5 + 0
  // = 20.
  EXPECT_EQ(GameLink()->roomRecord, rec->rooms[20]);
  rec->levelWidth = 40;  // a saved record of no level's size
  Enter(0, 0, 80, 130);
  // Play goes on even with the impossible width, but nothing of room 0 is drawn, although that
  // room is lit.
  EXPECT_EQ(rec->playState, PLAY_RUN);
  EXPECT_EQ(At(80, 60), 0);
}

// Where the hero stands when he arrives decides whether the checkpoint moves.
TEST_F(RoomEnterTest, CheckpointMovesOnlyWhenStandingOnGround) {
  // Tile A appears once with all three states zero, then with each of them nonzero in turn, so
  // each state alone is shown to hold the checkpoint back. The ladder codes [ and ] count as
  // ground, while pole and rope do not.
  struct Case {
    char floor;
    int16_t fallCount, jumpPhase, onPole;
    bool moves;
  } cases[] = {
      {'A', 0, 0, 0, true},   {'[', 0, 0, 0, true},  {']', 0, 0, 0, true},   {'-', 0, 0, 0, true},
      {'}', 0, 0, 0, true},   {'A', 0, 2, 0, false}, {'A', 3, 0, 0, false},  {'A', 0, 0, 1, false},
      {'|', 0, 0, 0, false},  {':', 0, 0, 0, false}, {'0', 0, 0, 0, false},  {'%', 0, 0, 0, false},
      {'*', 0, 0, 0, false},  {'>', 0, 0, 0, false}, {'<', 0, 0, 0, false},  {'#', 0, 0, 0, false},
      {'.', 0, 0, 0, false},
  };
  std::vector<Room> rooms;
  for (size_t i = 0; i < std::size(cases); i++) {
    // Every case gets a room of its own, five to a grid row: case 16 lies in column 1, row 3.
    rooms.push_back(Room{int(i % 5), int(i / 5), FloorOf(cases[i].floor), {"background 1"}});
  }
  Start(1, rooms);
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    // No case uses -1, so a checkpoint left by the case before cannot pass for a new one.
    rec->checkpointX = rec->checkpointY = rec->checkpointColumn = rec->checkpointRow = -1;
    rec->fallCount = c.fallCount;
    rec->jumpPhase = c.jumpPhase;
    rec->onPole = c.onPole;
    // At y 131 the hero is still in row 22, as (131 - 20) / 5 rounds down, so row 25 remains the
    // floor under him.
    Enter(int(i % 5), int(i / 5), 42, 131);
    EXPECT_EQ(rec->checkpointX == 42 && rec->checkpointY == 131, c.moves) << "case " << i << " '" << c.floor << "'";
    if (c.moves) {
      EXPECT_EQ(rec->checkpointColumn, int(i % 5));
      EXPECT_EQ(rec->checkpointRow, int(i / 5));
    }
  }
}
}  // namespace
