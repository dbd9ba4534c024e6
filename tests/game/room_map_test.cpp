// SPDX-License-Identifier: GPL-3.0-or-later
// Cell lookups, the enemy step test and the hero held inside the level grid.
#include "tests/game/room_fixture.h"

namespace {
using namespace room_test;

class RoomMapTest : public RoomFixture {};

TEST_F(RoomMapTest, CellsOutsideTheRoomAreaAreEmpty) {
  std::vector<std::string> map(ROOM_ROWS, std::string(ROOM_COLUMNS, 'A'));
  Start(1, {{0, 0, map, {"background 1"}}});
  Enter(0, 0, 80, 60);
  const uint8_t* cells = GameLink()->roomMap;
  // The room area spans x 0 to 159 and y 20 to 149. These are its first and last pixels, and the
  // loop below steps just past each edge and then to the limits of int16_t.
  EXPECT_EQ(RoomCellAt(cells, 0, 20), 1);
  EXPECT_EQ(RoomCellAt(cells, 159, 149), 1);
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{0, 19}, {80, -4}, {80, 150}, {-1, 60}, {160, 60},
                                                              {-32768, 32767}}) {
    EXPECT_EQ(RoomCellAt(cells, int16_t(x), int16_t(y)), TILE_EMPTY) << x << "," << y;
  }
  EXPECT_EQ(RoomCellAt(nullptr, 80, 60), TILE_EMPTY);
  // box cells of a hero at the room's bottom, right and left edges
  EXPECT_EQ(RoomBoxCellAt(cells, 80, 130, 0, 3), 1);
  // The last two arguments are cell offsets from the hero's position. From y 130, in row 22,
  // offset 3 reaches row 25, the last one, and offset 4 leaves the map.
  EXPECT_EQ(RoomBoxCellAt(cells, 80, 130, 0, 4), TILE_EMPTY);
  EXPECT_EQ(RoomBoxCellAt(cells, 155, 60, 2, 0), TILE_EMPTY);
  // A negative position must round down: x -3 belongs to column -1, outside the room, where plain
  // integer division would give column 0. One cell further right is column 0. The same holds for y
  // 16, four pixels above the first row.
  EXPECT_EQ(RoomBoxCellAt(cells, -3, 60, 0, 0), TILE_EMPTY);
  EXPECT_EQ(RoomBoxCellAt(cells, -3, 60, 1, 0), 1);
  EXPECT_EQ(RoomBoxCellAt(cells, 80, 16, 0, 0), TILE_EMPTY);
  EXPECT_EQ(RoomBoxCellAt(cells, 80, 16, 0, 1), 1);
}

// An enemy on object row 26: floor in map row 25, bottom row 24.
TEST_F(RoomMapTest, EnemyStepTest) {
  std::vector<std::string> map(ROOM_ROWS, std::string(ROOM_COLUMNS, '.'));
  // Tile A fills columns 0 to 20 and 26 to 31; columns 21 to 25 hold a gap, flames, lava, water
  // and a belt, none of which an enemy steps onto.
  map[25] = "AAAAAAAAAAAAAAAAAAAAA.*%~^AAAAAA";
  // Scenery in column 10 lets enemies through, while the tile in column 15 is a wall.
  map[24] = "..........0....A................";
  Start(1, {{0, 0, map, {"background 1", "door 0: door 1 at 5,24", "door 1: door 2 at 7,24 open",
                          "door 2: gate link 1 at 3,24", "door 3: switch-small link 1 at 9,24"}}});
  Enter(0, 0, 80, 60);
  // A step left tests the enemy's own column and a step right the one after it, so the wall in
  // column 15 stops LEFT at 15 and RIGHT at 14. The closed door and the gate block; the open door
  // and the switch do not. A defeated enemy passes column 15 but is still stopped at the closed
  // door. Rows whose floor or bottom row falls outside the map count as blocked.
  struct Case {
    int16_t direction, column, row;
    int16_t blocked;
  } cases[] = {
      {ENEMY_LEFT, 2, 26, 0},   {ENEMY_RIGHT, 2, 26, 0},  {ENEMY_LEFT, 1, 26, 0},   {ENEMY_LEFT, 0, 26, 1},
      {ENEMY_RIGHT, 29, 26, 0}, {ENEMY_RIGHT, 30, 26, 1}, {ENEMY_LEFT, 21, 26, 1},  {ENEMY_LEFT, 22, 26, 1},
      {ENEMY_LEFT, 23, 26, 1},  {ENEMY_LEFT, 24, 26, 1},  {ENEMY_LEFT, 25, 26, 1},  {ENEMY_LEFT, 15, 26, 1},
      {ENEMY_RIGHT, 14, 26, 1}, {ENEMY_LEFT, 14, 26, 0},  {ENEMY_RIGHT, 15, 26, 0}, {ENEMY_LEFT, 10, 26, 0},
      {ENEMY_LEFT, 5, 26, 1},   {ENEMY_LEFT, 7, 26, 0},   {ENEMY_LEFT, 3, 26, 1},   {ENEMY_LEFT, 9, 26, 0},
      {ENEMY_DEFEATED, 15, 26, 0}, {ENEMY_DEFEATED, 5, 26, 1},
      {ENEMY_LEFT, 2, 1, 1},    {ENEMY_LEFT, 2, 27, 1},   {ENEMY_LEFT, 2, 28, 1},   {ENEMY_LEFT, 2, 200, 1},
  };
  for (const Case& c : cases) {
    // The answer comes back in the record, so -1 proves that the call wrote it, even when it is 0.
    rec->enemyBlocked = -1;
    RoomStepBlocked(GameLink()->roomMap, c.direction, c.column, c.row);
    EXPECT_EQ(rec->enemyBlocked, c.blocked) << "direction " << c.direction << " column " << c.column << " row "
                                            << c.row;
  }
}

TEST_F(RoomMapTest, TheHeroStaysInsideTheGridWhereNoRoomOrExitLiesBeyond) {
  const std::vector<std::string> open(ROOM_ROWS, std::string(ROOM_COLUMNS, '.'));
  Start(1, {
               {0, 0, open, {"background 1"}},
               {4, 1, open, {"background 1"}},
               {4, 2, open, {"background 1", "exit right"}},
               {1, 1, open, {"background 1"}},
               {2, 2, open, {"background 1"}},
               {2, 4, open, {"background 1"}},
               {1, 4, open, {"background 1", "exit down"}},
           });
  // Unlike the right and down exits in the list, which let the hero go past their edge, an up exit
  // holds him at y 20 although the grid has a room above.
  RoomRecordAt(RoomIndex(2, 2))->exit = EXIT_UP;  // closes the top edge
  // The limits are x 2 to 147 and y 20 to 134, applied only at closed edges. Room 1,1 has no
  // listed neighbours, yet its four sides stay open: a place in the grid is enough.
  struct Case {
    int column, row;
    int16_t x, y;
    int16_t wantX, wantY;
  } cases[] = {
      {0, 0, 1, 60, 2, 60},       {0, 0, -40, 60, 2, 60},    {0, 0, 80, 15, 80, 20},   {0, 0, 80, -100, 80, 20},
      {1, 1, 80, 15, 80, 15},     {1, 1, 1, 60, 1, 60},      {1, 1, 150, 60, 150, 60}, {1, 1, 80, 140, 80, 140},
      {4, 1, 150, 60, 147, 60},   {4, 2, 150, 60, 150, 60},  {2, 2, 80, 15, 80, 20},   {2, 4, 80, 140, 80, 134},
      {1, 4, 80, 140, 80, 140},   {0, 0, 80, 60, 80, 60},
  };
  for (const Case& c : cases) {
    // Entering at a spot well inside makes the room current first; the position under test is set
    // afterwards, so only RoomKeepHeroInside acts on it.
    Enter(c.column, c.row, 80, 60);
    rec->playerX = c.x;
    rec->playerY = c.y;
    RoomKeepHeroInside();
    EXPECT_EQ(rec->playerX, c.wantX) << c.column << "," << c.row << " x " << c.x;
    EXPECT_EQ(rec->playerY, c.wantY) << c.column << "," << c.row << " y " << c.y;
  }
}
}  // namespace
