// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a room: every kind of tile code, platforms by level, the animation
// pass, and level data or images that do not hold what they should.
#include "tests/game/room_fixture.h"

namespace {
using namespace room_test;

class RoomDrawTest : public RoomFixture {};

// Row 0 of the map holds one cell of each kind, at column i.
TEST_F(RoomDrawTest, EveryCodeDrawsItsTileOrNothing) {
  struct Case {
    char c;
    int mark;  // pixel at the cell's top-left corner; -1: the background shows
  } cases[] = {
      {'A', TileMark(0, 0)},  {'K', TileMark(0, 10)}, {'L', -1},  {'a', TileMark(1, 0)}, {'k', TileMark(1, 10)},
      {'m', -1},              {'0', kScenery},        {'9', kScenery + 9},   {'|', kClimbing},
      {':', kClimbing + 1},   {'[', kClimbing + 2},   {']', kClimbing + 3},  {';', -1},
      {'*', -1},              {'%', kHazard + 4},     {'~', -1},             {'@', kHazard + 9},
      {'^', -1},              {'>', -1},              {'<', -1},             {'#', -1},
      {'&', -1},              {'$', -1},              {'.', -1},
  };
  std::string row;
  for (const Case& c : cases) row += c.c;
  Start(1, {{0, 0, {row}, {"background 5"}}});
  Enter(0, 0, 80, 60);
  for (size_t i = 0; i < std::size(cases); i++) {
    const int want = cases[i].mark < 0 ? BackgroundMark(5) : cases[i].mark;
    EXPECT_EQ(Cell(int(i), 0), want) << "'" << cases[i].c << "'";
    EXPECT_EQ(Clean(CELL_SIZE * int(i), ROOM_TOP), want) << "'" << cases[i].c << "'";
  }
}

// Platforms 250/251, 252/253 and 254/255 take tiles 3 and 4 of the level's
// sets level - 1, level and level + 1.
class PlatformTiles : public RoomFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PlatformTiles, ComeFromTheLevelsNeighbouringTileSets) {
  const int level = GetParam();
  Start(level, {{0, 0, {"-=(){}"}, {"background 1"}}});
  Enter(0, 0, 80, 60);
  for (int k = 0; k < 6; k++) {
    EXPECT_EQ(Cell(k, 0), TileMark(level - 1 + k / 2, 3 + k % 2)) << "level " << level << " code " << 250 + k;
  }
}
INSTANTIATE_TEST_SUITE_P(Levels1And5, PlatformTiles, ::testing::Values(1, 5));

// The pass draws each animated cell as the plain blitters would: the clean
// cell, the tile over it where the tile is not transparent, and the result
// into savedFrame; other cells stay as they are.
TEST_F(RoomDrawTest, AnimatedCellsShowTheCleanRoomThroughTheTilesTransparentPixels) {
  std::vector<uint8_t> hazards = Frames(5, 18, 5, kHazard);
  for (int t = 0; t < 18; t++) hazards[size_t(25 * t + 6)] = 0;  // pixel (1, 1) of every tile
  Provide(1285, hazards);
  Start(1, {{0, 0, {"*~^><", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", ".AAAA"}, {"background 1"}}});
  Enter(0, 0, 80, 130);
  for (int i = 0; i < FRAME_SIZE * FRAME_SIZE; i++) GameLink()->cleanPixels[i] = uint8_t(1 + i % 97);
  for (int frame = 0; frame < 3; frame++) {
    RoomAnimate(GameLink()->roomMap);
    for (int r = 0; r < 3; r++) {
      for (int c = 0; c < 32; c++) {
        const int x = CELL_SIZE * c, y = ROOM_TOP + CELL_SIZE * r;
        const bool animated = r == 1 || (r == 0 && c < 5);
        if (!animated) continue;
        EXPECT_EQ(At(x + 1, y + 1), Clean(x + 1, y + 1)) << c << "," << r;
        EXPECT_GE(At(x, y), kHazard);
        for (int j = 0; j < CELL_SIZE; j++) {
          for (int i = 0; i < CELL_SIZE; i++) ASSERT_EQ(Saved(x + i, y + j), At(x + i, y + j)) << c << "," << r;
        }
      }
    }
    EXPECT_EQ(Cell(1, 2), TileMark(0, 0));
  }
}

TEST_F(RoomDrawTest, LavaStaysWhileFlamesFlickerCellByCellAndWaterRunsInPhases) {
  Start(1, {{0, 0, {"%%%%%%%%", "********", "~~~~~~~~", ">>>>", "<<<<"}, {"background 1"}}});
  Enter(0, 0, 80, 130);
  std::vector<int> flames;
  bool flameFramesDiffer = false, flameCellsDiffer = false;
  for (int frame = 0; frame < 8; frame++) {
    const int tick = rec->animTick, phase = rec->cellPhase;
    RoomAnimate(GameLink()->roomMap);
    std::vector<int> now;
    for (int c = 0; c < 8; c++) {
      EXPECT_EQ(Cell(c, 0), kHazard + 4);
      const int flame = Cell(c, 1) - kHazard;
      ASSERT_TRUE(flame >= 0 && flame <= 3) << flame;
      EXPECT_EQ(Saved(CELL_SIZE * c, ROOM_TOP + CELL_SIZE), kHazard + flame);
      now.push_back(flame);
      flameCellsDiffer |= flame != now[0];
      // water cell c of row 2 is visited as cell 64 + c of the pass
      EXPECT_EQ(Cell(c, 2), kHazard + 5 + ((phase + 64 + c + tick / 2) & 3)) << frame << " " << c;
    }
    for (int c = 0; c < 4; c++) {
      EXPECT_EQ(Cell(c, 3), kHazard + 14 + tick / 2);
      EXPECT_EQ(Cell(c, 4), kHazard + 17 - tick / 2);
    }
    flameFramesDiffer |= !flames.empty() && now != flames;
    flames = now;
    EXPECT_EQ(rec->animTick, (tick + 1) & 7);
    EXPECT_EQ(rec->cellPhase, phase);
  }
  EXPECT_TRUE(flameCellsDiffer);
  EXPECT_TRUE(flameFramesDiffer);
}

// Level data and images from outside the program: nothing is drawn from what
// is out of range, and nothing is read outside a block.
TEST_F(RoomDrawTest, BadBackgroundsObjectsAndCutImagesDrawNothing) {
  Provide(1200, std::vector<uint8_t>(5 * 5 * 3, 99));  // tile set 0 cut to three tiles
  Start(1, {{0, 0, {"ABCD", "a"}, {"background 1", "item 0: treasure 1 at 4,10", "door 0: door 1 at 8,10"}}});
  RoomRecord* room = RoomRecordAt(0);
  room->background = 0;
  room->items[2] = ItemRecord{200, 1, 6, 10, 0};      // no such type
  room->items[3] = ItemRecord{17, 1, 250, 10, 0};     // outside the play field
  room->doors[1] = DoorRecord{9, 1, 12, 10, 0};       // no such type
  room->doors[2] = DoorRecord{1, 1, 12, 200, 0};      // outside the play field
  room->enemies[0] = EnemyRecord{40, 1, 255, 255, 0};
  Enter(0, 0, 80, 60);
  EXPECT_EQ(Cell(0, 0), 0);  // the cut set
  EXPECT_EQ(Cell(3, 0), 0);
  EXPECT_EQ(Cell(0, 1), TileMark(1, 0));
  EXPECT_EQ(At(80, 60), 0);
  EXPECT_EQ(At(20, 50), kItem);
  EXPECT_EQ(At(30, 50), 0);
  EXPECT_EQ(At(40, 50), kClosedDoor);
  EXPECT_EQ(At(60, 50), 0);
  EXPECT_EQ(rec->enemyX[0], 5 * 255);
  room->background = 10;
  Enter(0, 0, 80, 60);
  EXPECT_EQ(At(80, 60), 0);
}
}  // namespace
