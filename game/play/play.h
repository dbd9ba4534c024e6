// Play: levels, rooms, the hero, enemies, items and the HUD.
#pragma once

#include <cstdint>

#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/formats/formats.h"
#include "game/record/record.h"
#include "game/sound/sound.h"

// Play-state words (playState).
enum : int16_t {
  PLAY_START = 1,
  PLAY_LOAD = 2,
  PLAY_INTRO = 3,
  PLAY_ENTER_ROOM = 4,
  PLAY_RUN = 5,
  PLAY_OVERLAY = 6,       // a palm message or the level map shows
  PLAY_PAUSE = 7,
  PLAY_COMPLETE = 9,
  PLAY_DYING = 10,
  PLAY_RESUME_ROOM = 22,
  PLAY_MENU = 107,
  PLAY_RESUME_DYING = 210,
};

// The constants of one level.
struct LevelInfo {
  const char* name;
  int16_t width, height;          // rooms
  int16_t startColumn, startRow;  // first room
  int16_t startX, startY;         // hero's top-left corner, play-field pixels
  int16_t introSong;              // module header
};
enum : int16_t { LEVEL_COUNT = 5 };
const LevelInfo* LevelGet(int16_t level);  // levels 1..5; null for any other
// Loads the current level for PLAY_LOAD, PLAY_RESUME_ROOM or PLAY_RESUME_DYING
// and moves playState on to PLAY_INTRO, PLAY_ENTER_ROOM or PLAY_DYING.
void LevelLoad();

enum : int16_t {
  SCORE_SHOWN_MAX = 9999,
  KEY_SLOTS = 6,
  LIGHT_NONE = 0,         // lightKind
  LIGHT_TORCH = 1,
  LIGHT_LAMP = 2,
};

// HUD: the two bars around the room, drawn into the play field.
void HudDrawTop();       // keys and score; copies the bar into cleanBuffer and savedFrame
void HudDrawBottom();    // health, lives, light and weapon

// ---------------------------------------------------------------------------
// Rooms: the tile codes of the room maps, the current room, cell lookups.

// Cell codes and places of a room beyond those of the level data (TILE_*).
enum : uint8_t {
  TILE_TERRAIN_FIRST = 1,      // 1..TILE_WALL_LAST: terrain of the tile sets, walls
  TILE_SHOT_WALL_LAST = 223,   // shots and sight stop at 1..223
  ROOM_BOTTOM = ROOM_TOP + ROOM_HEIGHT - 1,  // last play-field pixel row of the room area
  OBJECT_COLUMNS = 32,         // object cells over the play field
  OBJECT_ROWS = 32,
  ROOM_BACKGROUND_FIRST = 1,   // RoomRecord::background 1..9
  ROOM_BACKGROUND_LAST = 9,
  ITEM_BLANK_FIRST = 27,       // 27..32: no image; taken like a treasure, with no effect
  ITEM_BLANK_LAST = 32,
  ITEM_FIREARM_FIRST = 50,     // weapons 50..53 fire shots
  DOOR_KEY_OFFSET = 2,         // door type t opens with key item type t + 2
};

// How a cell code behaves (RoomTileClass).
enum : uint8_t {
  TILE_CLASS_EMPTY = 0,
  TILE_CLASS_WALL,             // 1..224
  TILE_CLASS_SCENERY,          // 225..234
  TILE_CLASS_POLE,
  TILE_CLASS_ROPE,
  TILE_CLASS_LADDER_LEFT,
  TILE_CLASS_LADDER_RIGHT,
  TILE_CLASS_HAZARD,           // 239..244
  TILE_CLASS_BELT,             // 245, 246
  TILE_CLASS_FILLER,           // 247..249
  TILE_CLASS_PLATFORM,         // 250..255
};
uint8_t RoomTileClass(uint8_t code);  // TILE_CLASS_*

// Where the static tile of a code comes from.
struct TileSource {
  uint8_t slot;   // ImageTable slot; TILE_NO_IMAGE when the code draws nothing
  uint8_t tile;   // 5 x 5 tile number in that image (source row 5 * tile)
};
enum : uint8_t { TILE_NO_IMAGE = 0xFF };
// The static tile of a code on a level; animated codes (240, 242, 244, 245,
// 246), codes without a tile and platforms of tile sets outside 0..14 give
// TILE_NO_IMAGE.
TileSource RoomTileSource(uint8_t code, int16_t level);

// Room edges of the hero's position: beyond them he passes to the next room.
enum : int16_t {
  ROOM_EDGE_LEFT = 2,          // playerX below this: the room to the left
  ROOM_EDGE_RIGHT = 147,       // playerX above this: the room to the right
  ROOM_EDGE_TOP = 20,          // playerY below this: the room above
  ROOM_EDGE_BOTTOM = 134,      // playerY above this: the room below
};

// Rooms of the current level (levelWidth x levelHeight, at most
// LEVEL_MAX_ROOMS); 0 when the record's level size is not a valid one.
int16_t RoomCount();
int16_t RoomIndex(int16_t column, int16_t row);  // row * levelWidth + column; -1 outside the grid
RoomRecord* RoomRecordAt(int16_t index);         // in rooms; null outside the level
const uint8_t* RoomMapAt(int16_t index);         // in the room store; null outside the level or without a store
// Points roomMap, roomRecord, roomItems, roomDoors and roomEnemies (GameLinks)
// at room index; false, and the links untouched, outside the level.
bool RoomSetCurrent(int16_t index);
RoomRecord* RoomCurrent();        // the current room's record; null before the first entry
ItemRecord* RoomItems();          // its ten items; null likewise
DoorRecord* RoomDoors();          // its ten doors, gates and switches
EnemyRecord* RoomEnemies();       // its five enemies

// The map cell under play-field pixel (x, y); TILE_EMPTY outside the room
// area (x 0..159, y 20..149) or for a null map.
uint8_t RoomCellAt(const uint8_t* map, int16_t x, int16_t y);
// Box cell (i, j) of a hero with top-left corner (x, y): the cell under pixel
// (5 * (x div 5 + i), 5 * (y div 5 + j)). j 0..2 his rows, 3 the row he stands
// on, 4 the row below; i 0, 1 his columns, 2 the column to his right.
uint8_t RoomBoxCellAt(const uint8_t* map, int16_t x, int16_t y, int16_t i, int16_t j);
uint8_t RoomBoxCell(int16_t i, int16_t j);  // of the hero (playerX, playerY) in the current room

// The enemy step test: may an enemy on object row y step into column n
// walking in direction (ENEMY_WALK_*)? Result in enemyBlocked, 0 free, 1
// blocked; rows outside the map block.
void RoomStepBlocked(const uint8_t* map, int16_t direction, int16_t column, int16_t row);

// Holds the hero inside the level: past an edge with no room beyond it and
// no exit through it (or past the top of grid row 0 or of an exit-up room)
// his position is set back to that edge, so he never leaves the grid and the
// cell lookups stay inside the room. Run before the room-edge step.
void RoomKeepHeroInside();

// An image of ImageTable slot when its block holds at least width x rows
// bytes; null otherwise, so a missing or cut resource is drawn as nothing.
const uint8_t* RoomImage(uint8_t slot, int16_t width, int16_t rows);

// Makes the room at (roomColumn, roomRow) current and draws it: checkpoint,
// visited and secret counts, lit or dark, the light used up unless resumed.
// A position outside the grid is first moved to its nearest room. Leaves
// playState at PLAY_RUN.
void RoomEnter();
void RoomDrawBackground(uint8_t background);  // 5 x 5 tiles of 32 x 32; nothing outside 1..9
void RoomDrawTiles(const uint8_t* map);       // the static tile of every cell
// One animation pass over the animated cells (flames, water, spikes, belts),
// from cleanBuffer to the screen and on into savedFrame; advances animTick.
void RoomAnimate(const uint8_t* map);
void RoomDrawItems(const ItemRecord* items);  // the ten items, those present
void RoomDrawDoors(const DoorRecord* doors);  // the ten doors, gates and switches by state

// ---------------------------------------------------------------------------
// Items, doors and switches.

enum : int16_t {
  HEALTH_MAX = 100,
  OVERLAY_LEVEL_MAP = 255,    // overlayContent of the level map; palm messages are 0..61
};

// The pick-up step: every present item the hero touches is taken by type.
void ItemTake();
// The door and switch step after a 2-pixel walking step; movingLeft is its direction.
void DoorTouch(bool movingLeft);
