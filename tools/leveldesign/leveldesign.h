// leveldesign: checks that a level is built to be played, beyond the field
// checks of LevelCheck: closed room edges except at passages and exits,
// objects clear of walls, gates with switches, enemy kinds of the level, and
// a walk through the level from the start: keys before their doors, switches
// before their gates, every room and the exit within reach.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/quibpack/quibpack.h"

// Where the hero starts: room and play-field pixel position (top-left).
struct LevelStart {
  int column = 0, row = 0;
  int x = 0, y = 0;
};
LevelStart LevelStartOf(int level);  // the game's own start of level 1..5 (LEVEL_ENTRIES)

// What the walk found, for the level's notes.
struct LevelTally {
  int rooms = 0, dark = 0, secret = 0;
  int treasures = 0, keys = 0, doors = 0, gates = 0, switches = 0;
  std::map<int, int> enemies;        // kind -> count
  std::map<int, int> items;          // item type -> count
  std::map<int, int> doorTypes;      // door record type -> count
  std::vector<int> messages;         // palm messages placed, in room order
  std::vector<int> cellCodes;        // every cell code used (sorted, unique)
};

// The problems found, one line each ("room 2,3: ..."); empty when the level
// passes. tally (may be null) gets the level's counts.
std::vector<std::string> LevelDesignCheck(const LevelModel& model, const LevelStart& start, LevelTally* tally);

// Cells an object covers, as (column, map row) pairs, from its drawn size.
std::vector<std::pair<int, int>> LevelItemCells(const ItemRecord& item);
std::vector<std::pair<int, int>> LevelDoorCells(const DoorRecord& door);
std::vector<std::pair<int, int>> LevelEnemyCells(const EnemyRecord& enemy);

// True for a cell the hero and the flood of the walk pass through.
bool LevelCellOpen(int code);
