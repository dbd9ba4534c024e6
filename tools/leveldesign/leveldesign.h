// SPDX-License-Identifier: GPL-3.0-or-later
// leveldesign: the design rules of a level, over the level data, beyond the
// structural checks of game/levelsource (LevelDesignCheck): what the flood
// from the start reaches, the passage graph, danger, variety, palms, light.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/quibpack/quibpack.h"

// ---------------------------------------------------------------------------
// Reach: the open cells joined across room edges (doors and gates 1..5 for
// which closed(room, slot) is true stand as walls, rooms for which
// blocked(room) is true are closed whole; an empty function closes nothing).

using LevelDoorClosed = std::function<bool(int room, int slot)>;
using LevelRoomBlocked = std::function<bool(int room)>;

struct LevelReach {
  std::vector<std::vector<uint8_t>> cells;  // per room, ROOM_MAP_SIZE: 1 reached
  bool Cell(int room, int x, int y) const;  // map column x, map row y
  bool Any(int room, const std::vector<std::pair<int, int>>& cells) const;
  bool Room(int room) const;                // any cell of it
  bool Exit(const LevelModel& model) const; // an open cell on an exit's edge
};
// The flood from the cell of the start position's feet; nothing when that
// cell is not open.
LevelReach LevelFlood(const LevelModel& model, const LevelStart& start, const LevelDoorClosed& closed,
                      const LevelRoomBlocked& blocked);

// The passage graph, every lock open: present neighbours joined where their
// shared edge has an open cell on both sides. Neighbours per room index.
std::vector<std::vector<int>> LevelPassages(const LevelModel& model);
// Rooms from the nearest of some rooms over the graph; -1 where it does not reach.
std::vector<int> LevelDistances(const std::vector<std::vector<int>>& graph, const std::vector<int>& from);

// ---------------------------------------------------------------------------
// Design rules. Each level's figures, and the problems of each rule.

// Contact damage per frame of enemy kinds 1..ENEMY_KINDS (the game's table).
int LevelEnemyDamage(int kind);
// The cells the hero sees and cannot pass: terrain codes without a tile
// (15 s + 11 .. 15 s + 14, and 12..14 of set 0) and the solid fillers.
bool LevelCellUndrawnSolid(int code);

// The danger of a room: 4 x the contact damage of its enemies in play, the
// hurting cells (239, 240, 242, 244) and 3 x the killing cells (241, 243),
// each count at most LEVEL_DANGER_CELLS_MAX.
struct LevelDanger {
  int enemies = 0;  // 4 x damage
  int hurting = 0;
  int killing = 0;  // 3 x cells
  int total = 0;
};
enum : int {
  LEVEL_DANGER_ENEMY_WEIGHT = 4,
  LEVEL_DANGER_KILL_WEIGHT = 3,
  LEVEL_DANGER_CELLS_MAX = 24,
  LEVEL_REST_DANGER = 2,           // a resting room: danger at most this
  LEVEL_REST_SPAN = 6,             // every 6 distances from the start hold a resting room
  LEVEL_TWIN_PERCENT = 90,         // more equal cells than this: twins
  LEVEL_TWINS_ALLOWED = 10,        // percent of all rooms with a twin
  LEVEL_FLAT_COLUMNS = 26,         // 80 % of the 32 columns on one ground row
  LEVEL_FLAT_ALLOWED = 25,         // percent of all rooms one flat floor
  LEVEL_PALM_ENTRANCE_CELLS = 6,   // no palm this close to an entrance
  LEVEL_KEY_OFF_ROAD = 3,          // a key or switch at most this many rooms off the road to its lock
};
LevelDanger LevelRoomDanger(const LevelRoom& room);

// What the rules measured of one level.
struct LevelFigures {
  int level = 0;
  int rooms = 0;
  int twins = 0;                // rooms with a twin anywhere in the levels given
  int flat = 0;                 // rooms one flat floor
  int empty = 0;                // rooms with nothing in them
  int enemies = 0;
  int locks = 0, guarding = 0;  // doors and gates, and those that guard something
  int palms = 0, palmsAllowed = 0;
  int routeRooms = -1;          // rooms from the start room to the exit room, every lock open; -1 none
  double dangerMean = 0, spearman = 0;
  int dangerEnemies = 0, dangerHurting = 0, dangerKilling = 0;  // sums over the rooms
  int livesAfterLeft = -1;      // lives left of 5 after holding LEFT from the start (play checks)
  std::vector<LevelDanger> danger;  // per room index
  std::vector<int> distance;        // per room index, from the start room; -1 unreached or absent
};

// Palm messages 0..PALM_MESSAGE_LAST as text (lines joined by spaces) from
// the palm source; false with the compiler's message.
bool LevelPalmTexts(const std::string& source, const std::string& name, std::vector<std::string>* texts,
                    std::string* error);

// The rules of one level: no empty room, locks that guard something with
// their key or switch near the road, rising danger with resting rooms
// (levels 2..5), truthful and sparse palms (palms may be null: not judged),
// light before dark, no invisible walls. Sets figures afresh (twins and
// flat stay 0 until LevelGameRules, which runs after it).
std::vector<std::string> LevelRules(const LevelModel& model, const LevelStart& start,
                                    const std::vector<std::string>* palms, LevelFigures* figures);
// The rules over all levels given (in any order): twins and flat floors
// within their shares, and mean danger rising strictly with the level.
// figures[i] belongs to models[i]; twins and flat are filled here.
std::vector<std::string> LevelGameRules(const std::vector<const LevelModel*>& models,
                                        std::vector<LevelFigures*> figures);
// The two room tests behind the figures.
bool LevelRoomsTwins(const LevelRoom& a, const LevelRoom& b);  // also mirrored
bool LevelRoomFlat(const LevelRoom& room);
