// SPDX-License-Identifier: GPL-3.0-or-later
// Rooms of the level: indexing, the current room, the tile-code table, cell
// lookups and the enemy step test.
#include <array>

#include "game/play/play.h"

namespace {
enum : uint8_t {
  IMG_TILE_SET_FIRST = 26,   // tile sets 0..14: 1200 + 5 * s
  IMG_SCENERY = 41,          // 1275
  IMG_CLIMBING = 42,         // 1280: pole, rope, ladder halves
  IMG_HAZARDS = 43,          // 1285: flames, lava, water, spikes, belts
  TILE_LAVA_FRAME = 4,
  TILE_DEEP_WATER_FRAME = 9,
  PLATFORM_FIRST_TILE = 3,   // platforms use tiles 3 and 4 of their set
};

struct TileEntry {
  uint8_t tileClass;
  TileSource source;         // the static tile, except for platforms
};

// The branches test upper bounds only, so they must stay in ascending order of code: each relies
// on the ones before it having taken the lower codes.
constexpr std::array<TileEntry, 256> MakeTileTable() {
  std::array<TileEntry, 256> table{};
  for (int code = 0; code < 256; code++) {
    TileEntry& e = table[code];
    e.source = TileSource{TILE_NO_IMAGE, 0};
    if (code == TILE_EMPTY) {
      e.tileClass = TILE_CLASS_EMPTY;
    } else if (code <= TILE_WALL_LAST) {
      e.tileClass = TILE_CLASS_WALL;
      int set = code / TILE_SET_CODES;
      // Code 0 is the empty cell, so set 0 starts at code 1 and has one code fewer; later sets
      // start at tile 0 on a multiple of TILE_SET_CODES.
      int tile = set == 0 ? code - 1 : code - TILE_SET_CODES * set;
      // Codes past the drawn tiles of a set keep TILE_NO_IMAGE but stay walls: solid, with nothing
      // drawn.
      if (tile < TILE_SET_DRAWN) e.source = TileSource{uint8_t(IMG_TILE_SET_FIRST + set), uint8_t(tile)};
    } else if (code <= TILE_SCENERY_LAST) {
      e.tileClass = TILE_CLASS_SCENERY;
      e.source = TileSource{IMG_SCENERY, uint8_t(code - TILE_SCENERY_FIRST)};
    } else if (code <= TILE_LADDER_RIGHT) {
      constexpr uint8_t kClimbing[] = {TILE_CLASS_POLE, TILE_CLASS_ROPE, TILE_CLASS_LADDER_LEFT,
                                       TILE_CLASS_LADDER_RIGHT};
      // Indexed by distance from TILE_POLE, so the list has to follow the order of the codes.
      e.tileClass = kClimbing[code - TILE_POLE];
      e.source = TileSource{IMG_CLIMBING, uint8_t(code - TILE_POLE)};
    } else if (code <= TILE_HAZARD_LAST) {
      e.tileClass = TILE_CLASS_HAZARD;
      if (code == TILE_LAVA) e.source = TileSource{IMG_HAZARDS, TILE_LAVA_FRAME};
      if (code == TILE_DEEP_WATER) e.source = TileSource{IMG_HAZARDS, TILE_DEEP_WATER_FRAME};
    } else if (code <= TILE_BELT_LEFT) {
      e.tileClass = TILE_CLASS_BELT;
    } else if (code <= TILE_FILLER_LAST) {
      e.tileClass = TILE_CLASS_FILLER;
    } else {
      // The picture depends on the level, which a constant table can't know; RoomTileSource works
      // it out.
      e.tileClass = TILE_CLASS_PLATFORM;
    }
  }
  return table;
}
constexpr std::array<TileEntry, 256> kTiles = MakeTileTable();

// Division rounding down, so that pixels left of or above 0 stay outside.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// A level that fails this has a RoomCount of 0 and only -1 from RoomIndex, so no room of it can be
// made current.
bool LevelSizeValid(const GameRecord* rec) {
  return rec->levelWidth > 0 && rec->levelHeight > 0 && rec->levelWidth * rec->levelHeight <= LEVEL_MAX_ROOMS;
}
}  // namespace

uint8_t RoomTileClass(uint8_t code) { return kTiles[code].tileClass; }

TileSource RoomTileSource(uint8_t code, int16_t level) {
  if (code < TILE_PLATFORM_FIRST) return kTiles[code].source;
  // 250/251 from set level - 1, 252/253 from set level, 254/255 from set level + 1
  int set = level - 1 + (code - TILE_PLATFORM_FIRST) / 2;
  // The neighbouring set may not exist: on level 0 code 250 asks for set -1 and gets no image. On
  // level 3 code 253 gives set 3, tile 4.
  if (set < 0 || set >= TILE_SETS) return TileSource{TILE_NO_IMAGE, 0};
  return TileSource{uint8_t(IMG_TILE_SET_FIRST + set), uint8_t(PLATFORM_FIRST_TILE + (code - TILE_PLATFORM_FIRST) % 2)};
}

int16_t RoomCount() {
  const GameRecord* rec = GameRec();
  return LevelSizeValid(rec) ? int16_t(rec->levelWidth * rec->levelHeight) : 0;
}

// Rooms are numbered row by row: in a level 4 wide, column 2 of row 1 is room 6. The -1 for a
// place outside also serves RoomKeepHeroInside as its test for a missing neighbour.
int16_t RoomIndex(int16_t column, int16_t row) {
  const GameRecord* rec = GameRec();
  if (!LevelSizeValid(rec) || column < 0 || row < 0 || column >= rec->levelWidth || row >= rec->levelHeight) return -1;
  return int16_t(row * rec->levelWidth + column);
}

// The record is used in place, so what a caller changes, such as the visited mark in RoomEnter,
// stays with the level.
RoomRecord* RoomRecordAt(int16_t index) {
  if (index < 0 || index >= RoomCount()) return nullptr;
  return reinterpret_cast<RoomRecord*>(GameRec()->rooms[index]);
}

const uint8_t* RoomMapAt(int16_t index) {
  uint8_t* store = GameLink()->roomStorePixels;
  if (store == nullptr || index < 0 || index >= RoomCount()) return nullptr;
  return store + size_t(ROOM_MAP_SIZE) * index;
}

bool RoomSetCurrent(int16_t index) {
  RoomRecord* room = RoomRecordAt(index);
  const uint8_t* map = RoomMapAt(index);
  // Both lookups come before the first link is written, so a failed call leaves the previous
  // room's links whole.
  if (room == nullptr || map == nullptr) return false;
  GameLinks* links = GameLink();
  uint8_t* bytes = GameRec()->rooms[index];
  links->roomMap = GameLink()->roomStorePixels + size_t(ROOM_MAP_SIZE) * index;
  links->roomRecord = bytes;
  links->roomItems = bytes + offsetof(RoomRecord, items);
  links->roomDoors = bytes + offsetof(RoomRecord, doors);
  links->roomEnemies = bytes + offsetof(RoomRecord, enemies);
  return true;
}

RoomRecord* RoomCurrent() { return reinterpret_cast<RoomRecord*>(GameLink()->roomRecord); }
ItemRecord* RoomItems() { return reinterpret_cast<ItemRecord*>(GameLink()->roomItems); }
DoorRecord* RoomDoors() { return reinterpret_cast<DoorRecord*>(GameLink()->roomDoors); }
EnemyRecord* RoomEnemies() { return reinterpret_cast<EnemyRecord*>(GameLink()->roomEnemies); }

uint8_t RoomCellAt(const uint8_t* map, int16_t x, int16_t y) {
  if (map == nullptr || x < 0 || x >= FRAME_SIZE || y < ROOM_TOP || y > ROOM_BOTTOM) return TILE_EMPTY;
  // Map row 0 lies at ROOM_TOP, not at the top of the frame, hence the subtraction.
  int row = y / CELL_SIZE - ROOM_FIRST_CELL_ROW;
  return map[row * ROOM_COLUMNS + x / CELL_SIZE];
}

// The position is first rounded down to its cell, then i and j count whole cells from there. With
// cells of 5, x = 12 and i = 1 give pixel 15; x = -3 counts as column -1, so i = 0 reads empty and
// i = 1 reads column 0.
uint8_t RoomBoxCellAt(const uint8_t* map, int16_t x, int16_t y, int16_t i, int16_t j) {
  int px = CELL_SIZE * (FloorDiv(x, CELL_SIZE) + i);
  int py = CELL_SIZE * (FloorDiv(y, CELL_SIZE) + j);
  if (px < 0 || px >= FRAME_SIZE || py < ROOM_TOP || py > ROOM_BOTTOM) return TILE_EMPTY;
  return RoomCellAt(map, int16_t(px), int16_t(py));
}

// Reads the position as it is now, so a call after a move sees the new cells; PlayerGravity asks
// again after its fall step for that reason.
uint8_t RoomBoxCell(int16_t i, int16_t j) {
  const GameRecord* rec = GameRec();
  return RoomBoxCellAt(GameLink()->roomMap, rec->playerX, rec->playerY, i, j);
}

namespace {
enum : int16_t {
  STEP_COLUMN_FIRST = 1,     // enemies stay within columns 1..29
  STEP_COLUMN_LAST = 29,
  DOOR_ENEMY_ROW_OFFSET = 2, // an enemy on row y meets a door on row y - 2
  FLOOR_MAP_ROW_OFFSET = 1,  // the floor under an enemy on object row y is map row y - 1
  BOTTOM_MAP_ROW_OFFSET = 2, // its bottom row is map row y - 2
};

// Belts, filler and platforms lie above TILE_HAZARD_LAST and so count as floor.
bool FloorMissing(uint8_t code) {
  return code == TILE_EMPTY || (code >= TILE_FLAMES && code <= TILE_HAZARD_LAST);
}

// Gives 1 when the step is blocked and 0 when it is free. Row y is an object row, which the
// offsets turn into map rows.
int16_t StepTest(const uint8_t* map, int16_t direction, int16_t n, int16_t y) {
  int16_t blocked = 0;
  const DoorRecord* doors = RoomDoors();
  for (int d = 0; doors != nullptr && d < ROOM_DOOR_SLOTS; d++) {
    // Types from DOOR_SWITCH_SMALL up never block, and a closed door does so on one row only: with
    // y = 10 it stops an enemy on row 12.
    if (doors[d].type < DOOR_SWITCH_SMALL && doors[d].closed == 1 && doors[d].x == n &&
        y == doors[d].y + DOOR_ENEMY_ROW_OFFSET) {
      blocked = 1;
    }
  }
  // Must precede the map reads: it keeps n, and the n + 1 read for a step right, inside the map's
  // row.
  if (n < STEP_COLUMN_FIRST || n > STEP_COLUMN_LAST) return 1;
  int floorRow = y - FLOOR_MAP_ROW_OFFSET;
  int bottomRow = y - BOTTOM_MAP_ROW_OFFSET;
  // The bottom row is the upper of the two, so testing it against 0 and the floor row against
  // ROOM_ROWS bounds both.
  if (map == nullptr || bottomRow < 0 || floorRow >= ROOM_ROWS) return 1;
  if (FloorMissing(map[floorRow * ROOM_COLUMNS + n])) return 1;
  int wallColumn;
  if (direction == ENEMY_LEFT) {
    wallColumn = n;
  } else if (direction == ENEMY_RIGHT) {
    wallColumn = n + 1;
  } else {
    return blocked;
  }
  uint8_t wall = map[bottomRow * ROOM_COLUMNS + wallColumn];
  // An open cell leaves the answer to the door test; returning 0 here would let enemies through
  // closed doors.
  if (wall == TILE_EMPTY || wall > TILE_WALL_LAST) return blocked;
  return 1;
}
}  // namespace

// The answer is left in enemyBlocked, where the next call overwrites it.
void RoomStepBlocked(const uint8_t* map, int16_t direction, int16_t column, int16_t row) {
  GameRec()->enemyBlocked = StepTest(map, direction, column, row);
}

// PlayerRoomEdges calls this before its own tests. Those compare strictly, so a hero set back
// exactly onto an edge doesn't cross it, and the room position can't step off the grid except
// through an exit.
void RoomKeepHeroInside() {
  GameRecord* rec = GameRec();
  const RoomRecord* room = RoomCurrent();
  uint8_t exit = room != nullptr ? room->exit : uint8_t(EXIT_NONE);
  int16_t column = rec->roomColumn, row = rec->roomRow;
  if (rec->playerX < ROOM_EDGE_LEFT && exit != EXIT_LEFT && RoomIndex(int16_t(column - 1), row) < 0) {
    rec->playerX = ROOM_EDGE_LEFT;
  }
  if (rec->playerX > ROOM_EDGE_RIGHT && exit != EXIT_RIGHT && RoomIndex(int16_t(column + 1), row) < 0) {
    rec->playerX = ROOM_EDGE_RIGHT;
  }
  // Up is the reverse of the other sides: an exit there holds him in rather than letting him pass,
  // matching PlayerRoomEdges, which doesn't change rooms upward when the exit is EXIT_UP.
  if (rec->playerY < ROOM_EDGE_TOP && (exit == EXIT_UP || RoomIndex(column, int16_t(row - 1)) < 0)) {
    rec->playerY = ROOM_EDGE_TOP;
  }
  if (rec->playerY > ROOM_EDGE_BOTTOM && exit != EXIT_DOWN && RoomIndex(column, int16_t(row + 1)) < 0) {
    rec->playerY = ROOM_EDGE_BOTTOM;
  }
}
