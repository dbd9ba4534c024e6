// SPDX-License-Identifier: GPL-3.0-or-later
// Level sources: the level model, the source text (syntax in level_text.cpp,
// legend in level_legend.cpp, both in assets/README.md) read and written,
// Tiled maps read back, the structural checks of a level (edges, exits,
// objects, links, and the walk from the start through keys and switches),
// and a level compiled whole as the asset build compiles it. One body of
// code for quibpack and for the levels the game plays in place of its own;
// it uses only the data formats and calls nothing of the engine or the game.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/formats/formats.h"

// ---------------------------------------------------------------------------
// The model. LevelModel is a level's rooms as the game stores them, apart
// from any text syntax; the level source is one way to write it.

struct LevelRoom {
  bool present = false;                 // false: no room here (record and map all 0)
  RoomRecord record = {};               // as stored in the room records resource
  uint8_t map[ROOM_MAP_SIZE] = {};      // ROOM_ROWS rows of ROOM_COLUMNS cell codes
};

struct LevelModel {
  int16_t level = 0;                    // 1..5
  int16_t width = 0;                    // rooms per row
  int16_t height = 0;                   // rows of rooms
  std::vector<LevelRoom> rooms;         // width * height, index row * width + column
};

// What a check found wrong, and where in the model.
enum LevelField : uint8_t {
  LEVEL_FIELD_ROOM, LEVEL_FIELD_BACKGROUND, LEVEL_FIELD_EXIT, LEVEL_FIELD_VISITED, LEVEL_FIELD_DARK,
  LEVEL_FIELD_SECRET, LEVEL_FIELD_ITEM, LEVEL_FIELD_DOOR, LEVEL_FIELD_ENEMY, LEVEL_FIELD_MAP,
};
struct LevelProblem {
  int room = -1;                        // room index; -1: the level as a whole
  LevelField field = LEVEL_FIELD_ROOM;
  int slot = -1;                        // item, door or enemy slot; map cell for LEVEL_FIELD_MAP
  std::string what;                     // "background 0, expected 1..9"
};

// An empty level of the level's grid; false for a level outside 1..5.
bool LevelCreate(int16_t level, LevelModel* model);
// Rooms that have a map in the room maps resource (level 2 stores one fewer).
int LevelMapCount(int16_t level);
// True when every field holds a meaning the game knows; otherwise the first
// problem, in room order.
bool LevelCheck(const LevelModel& model, LevelProblem* problem);
// "room 2,3: item 4: ..." for a problem found without a source.
std::string LevelProblemText(const LevelModel& model, const LevelProblem& problem);

// Model <-> the plain bytes of the two resources (not crunched). Compile
// checks the model first; Decompile checks the sizes and then the model.
bool LevelCompile(const LevelModel& model, std::vector<uint8_t>* records, std::vector<uint8_t>* maps,
                  std::string* error);
bool LevelDecompile(int16_t level, const std::vector<uint8_t>& records, const std::vector<uint8_t>& maps,
                    LevelModel* model, std::string* error);

// ---------------------------------------------------------------------------
// Where the parts of a level were written in its file, so that a problem
// found in the model can name its line: 1-based line and column, 0 when the
// file did not say.

struct LevelPlace {
  int line = 0;
  int column = 0;
};
struct LevelRoomPlaces {
  LevelPlace section;                   // "room C,R", or the room's rectangle in a Tiled map
  LevelPlace fields[LEVEL_FIELD_ITEM];  // the background .. secret statements, by LevelField
  LevelPlace items[ROOM_ITEM_SLOTS];
  LevelPlace doors[ROOM_DOOR_SLOTS];
  LevelPlace enemies[ROOM_ENEMY_SLOTS];
  LevelPlace rows[ROOM_ROWS];           // the first cell of each map row (in a Tiled map, its tile layer)
};
struct LevelPlaces {
  LevelPlace level;                     // the "level N" line, or the map's level property
  LevelPlace cells;                     // a Tiled map's tile layer, the place of every map cell
  std::vector<LevelRoomPlaces> rooms;   // per room index
};
// The place of a problem: its statement or object, the cell of a map
// problem, else the room's section, else the level's line.
LevelPlace LevelProblemPlace(const LevelPlaces& places, const LevelProblem& problem);
// "file:line:column: room 2,3: item 4: what".
std::string LevelProblemAt(const std::string& file, const LevelModel& model, const LevelPlaces& places,
                           const LevelProblem& problem);

// ---------------------------------------------------------------------------
// Level source text

// Source text -> model. The error is "file:line:column: what is wrong";
// places (may be null) gets where each part was written.
bool LevelParse(const std::string& text, const std::string& file, LevelModel* model, std::string* error,
                LevelPlaces* places = nullptr);
// Model -> level source text in its canonical layout; false (with the room
// and what) when the model fails LevelCheck or a room's map uses more tile
// codes than the legend has letters for.
bool LevelWrite(const LevelModel& model, std::string* text, std::string* error);
// Both steps, for a source straight to the resources' plain bytes.
bool LevelSourceCompile(const std::string& text, const std::string& file, LevelModel* model,
                        std::vector<uint8_t>* records, std::vector<uint8_t>* maps, std::string* error);

// The legend: the cell code a map character stands for, given the room's two
// tile-set alphabets (upper-case letters A..O are tiles 0..14 of set upper,
// lower-case a..o of set lower) and its extra letters (extra['P'] and so on,
// -1 where unassigned); -1 when the character means nothing there.
int LevelCellCode(char c, int upper, int lower, const int extra[128]);
// The fixed character of a code that is not a wall of a tile set (0, 225..255); 0 for 1..224.
char LevelFixedChar(int code);

// A Tiled map (.tmx, or .tmj: told apart by the first character) as
// quibpack export-tiled writes it and Tiled saves it, back to a model that
// passes LevelCheck; the error is "file:line:column: what".
bool LevelTiledRead(const std::string& text, const std::string& file, LevelModel* model, std::string* error,
                    LevelPlaces* places = nullptr);

// ---------------------------------------------------------------------------
// Structural checks: a level built to be played, beyond the field checks of
// LevelCheck. Closed room edges except at passages and exits, objects clear
// of walls and standing where they must, enemy kinds of the level, gates
// with switches, and a walk from the start that takes keys before their
// doors and switches before their gates to every room, item and the exit.

// Where the hero starts: room and play-field pixel position (top-left).
struct LevelStart {
  int column = 0, row = 0;
  int x = 0, y = 0;
};
LevelStart LevelStartOf(int level);  // the game's own start of level 1..5 (LEVEL_ENTRIES); zeros for others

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

// The problems found (empty when the level passes), a field problem of
// LevelCheck alone when there is one; tally (may be null) gets the level's
// counts.
std::vector<LevelProblem> LevelStructureCheck(const LevelModel& model, const LevelStart& start, LevelTally* tally);
// The same as lines, "room 2,3: ..." (LevelProblemText).
std::vector<std::string> LevelDesignCheck(const LevelModel& model, const LevelStart& start, LevelTally* tally);

// Cells an object covers, as (column, map row) pairs, from its drawn size.
std::vector<std::pair<int, int>> LevelItemCells(const ItemRecord& item);
std::vector<std::pair<int, int>> LevelDoorCells(const DoorRecord& door);
std::vector<std::pair<int, int>> LevelEnemyCells(const EnemyRecord& enemy);

// True for a cell the hero and the flood of the walk pass through.
bool LevelCellOpen(int code);
// True for a cell that holds the hero up (walls, ladders, ropes, belts, platforms).
bool LevelCellHoldsUp(int code);

// Where the hero first comes to stand in room (column, row) on his way from
// the level's start: the start itself in the start room, else the standing
// place (2 x 3 open cells over a cell that holds him up) the flood from the
// start reaches soonest. False with why when the room is absent or no such
// place is reached.
bool LevelRoomEntry(const LevelModel& model, int column, int row, LevelStart* entry, std::string* why);

// ---------------------------------------------------------------------------
// A level compiled for play: read, held to the field and structural checks,
// and compiled and crunched as the asset build does it.

enum : uint32_t {
  LEVEL_FILE_MOST = 1u << 22,      // bytes of a level file read at most
  LEVEL_PROBLEMS_SHOWN = 10,       // problems told, then how many more
};

struct LevelCompiled {
  LevelModel model;
  std::vector<uint8_t> records, maps;  // the two resources as the pack stores them (crunched)
  uint32_t mark = 0;                   // a hash of the level and its plain bytes; never 0
};

// A level source, or a Tiled map (text whose first character is '<' or '{'),
// to the resources of its level; false with one "file:line:column: what"
// line per problem (at most LEVEL_PROBLEMS_SHOWN, then a count).
bool LevelCompileText(const std::string& text, const std::string& file, LevelCompiled* out, std::string* error);
// The same for a file, which must be a regular file of at most LEVEL_FILE_MOST bytes.
bool LevelCompileFile(const std::string& path, LevelCompiled* out, std::string* error);
