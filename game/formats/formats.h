// SPDX-License-Identifier: GPL-3.0-or-later
// Data formats: the S404 decruncher and cruncher, the resource catalogue and
// (below) the level and room data records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/api/api.h"
#include "game/record/record.h"

// ---------------------------------------------------------------------------
// Crunched data (S404)
//
// A crunched block: "S404", security length, unpacked length, packed length P
// (big-endian uint32 each), P - 4 bytes of 16-bit bit-stream words read from
// the top down, then the trailer at 12 + P: long-offset width, first bit word,
// initial bit count (uint16 each). The output is written from its end to its
// start.

enum : uint32_t {
  S404_HEADER_SIZE = 16,    // magic, security length, unpacked and packed length
  S404_TRAILER_SIZE = 6,    // long-offset width, first bit word, initial bit count
  S404_SECURITY_LENGTH = 80,
  S404_LONG_OFFSET_WIDTH = 14,
};

// The unpacked length stored in a block; 0 when blockSize is too small for a header.
uint32_t S404UnpackedSize(const void* block, uint32_t blockSize);

// Decrunches the whole block into dest[0 .. unpacked length - 1]. Reads only
// block[0 .. blockSize - 1] and writes only dest[0 .. destSize - 1], whatever
// the input: a block whose unpacked length exceeds destSize writes nothing,
// and a corrupt token ends the work, keeping the bytes written so far.
// True when the stream ended exactly as the output was complete, with every
// word of the bit stream read.
bool S404Decrunch(const void* block, uint32_t blockSize, void* dest, uint32_t destSize);
// The same work, telling a complete output with bit-stream words left over
// (S404_SPARE_WORDS) from a corrupt or incomplete one (S404_BROKEN).
enum S404Status : uint8_t { S404_EXACT, S404_SPARE_WORDS, S404_BROKEN };
S404Status S404DecrunchStatus(const void* block, uint32_t blockSize, void* dest, uint32_t destSize);

// The other way, for the asset compiler and the levels the game compiles at
// start (s404_crunch.cpp).
enum : uint32_t {
  S404_MAX_DISTANCE = 544 + (1u << 14),  // farthest match source with a 14-bit long offset
};

// A complete S404 block of data (security length 80, long-offset width 14),
// zero-padded to a multiple of 4. The parse is optimal over the token costs
// for the matches its finder sees (s404_crunch.cpp gives the bounds).
std::vector<uint8_t> S404Crunch(const uint8_t* data, uint32_t size);

// The plain bytes of a block; false when it is not a well-formed S404 block.
bool S404Restore(const std::vector<uint8_t>& block, std::vector<uint8_t>* plain);

// Bits in reading order, as the decruncher consumes them; used to lay out
// blocks by hand (tests) and by the cruncher itself.
struct S404BitWriter {
  std::vector<uint8_t> bits;  // one 0/1 value per bit
};
void S404PutBits(S404BitWriter* writer, uint32_t value, int count);  // most significant first
// A match: its length (2 or more) in the shortest code, then its distance
// (1 to S404_MAX_DISTANCE) in the smallest offset class.
void S404PutMatch(S404BitWriter* writer, uint32_t length, uint32_t distance);
// The block for a bit sequence: unpacked length, first bit word taken from
// the first (bit count mod 16) bits, zero-padded to a multiple of 4.
std::vector<uint8_t> S404LayOut(const S404BitWriter& writer, uint32_t unpackedLength,
                                uint16_t longWidth = 14);

// ---------------------------------------------------------------------------
// ProTracker module header (MOD_HEADER_SIZE bytes, big-endian words): where
// its fields sit.

enum : uint16_t {
  MOD_HDR_SAMPLES = 20,        // 31 sample records of 30 bytes
  MOD_HDR_SAMPLE_SIZE = 30,
  MOD_HDR_SONG_LENGTH = 950,
  MOD_HDR_POSITIONS = 952,     // MOD_POSITIONS pattern numbers
  MOD_HDR_TAG = 1080,          // "M.K." and the like
  MOD_SMP_LENGTH = 22,         // within a sample record: words
  MOD_SMP_FINETUNE = 24,
  MOD_SMP_VOLUME = 25,
  MOD_SMP_LOOP_START = 26,
  MOD_SMP_LOOP_LENGTH = 28,
};

// ---------------------------------------------------------------------------
// Resource catalogue: every asset number, what it holds and in which form.

enum CatalogueForm : uint8_t {
  CAT_ABSENT = 0,         // no resource under this number; its slot stays null
  CAT_PALETTE,            // 768 bytes: 256 x red, green, blue
  CAT_RAW_IMAGE,          // width x height palette indices, frames stacked vertically
  CAT_PICTURE,            // S404 block of a 160 x 160 raw image
  CAT_ROOM_RECORDS,       // S404 block of the level's 130-byte room records
  CAT_ROOM_MAPS,          // S404 block of the level's 832-byte room maps
  CAT_TEXT,               // plain text: the palm messages
  CAT_MODULE_HEADER,      // S404 block of a 1084-byte ProTracker header
  CAT_PATTERN_DATA,       // S404 block of 1024-byte patterns
  CAT_SAMPLE,             // raw 8-bit unsigned instrument sample, shared by every module
  CAT_EFFECT,             // raw 8-bit unsigned sound effect, played at 8000 Hz
};

// The GameRecord table a resource is loaded into by GameStart.
enum CatalogueTable : uint8_t {
  CAT_TABLE_NONE = 0,     // loaded by the sound code, or not at all
  CAT_TABLE_IMAGE,        // ImageTable, IMG_SLOTS slots
  CAT_TABLE_LEVEL,        // LevelDataTable, LEVEL_DATA_SLOTS slots
};

enum : uint16_t {
  CAT_PALM_MESSAGES = 62,
  CAT_PALM_LINES = 14,         // lines per message
  CAT_PALM_LINE_CHARS = 31,    // characters per line, before "$" CR LF
  CAT_PALM_MESSAGE_SIZE = 484, // 8-byte header + 14 lines of 34 bytes
  CAT_PALM_TEXT_SIZE = 30015,  // 62 messages + "//EOF//"
};

// ImageTable slots that game code draws from by name.
enum : uint8_t {
  IMG_HUD_TOP = 7,        // 1045, 160 x 20
  IMG_HUD_BOTTOM = 8,     // 1050, 160 x 10
  IMG_SMALL_FONT = 15,    // 1085, 172 x 5
  IMG_BIG_FONT = 16,      // 1090, 665 x 14
  IMG_KEYS = 46,          // 1310, keys 3..6, 15 x 15 frames
  IMG_LIGHTS = 48,        // 1330, torch, lamp, level map
  IMG_WEAPON_FIRST = 50,  // 1350..1390, weapons 49..53
  IMG_LIFE = 81,          // 1630, 10 x 10
  IMG_HEALTH_BAR = 82,    // 1640, 50 x 5
  IMG_MORE_LIVES = 83,    // 1650, 5 x 5
};

struct CatalogueEntry {
  ResourceId id;          // resource number
  uint8_t form;           // CatalogueForm
  uint8_t table;          // CatalogueTable
  int16_t slot;           // slot in that table; -1 for CAT_TABLE_NONE
  uint16_t width;         // images: pixels per row; 0 when catalogued by byte count only
  uint16_t height;        // images: rows of all frames together
  uint16_t frameHeight;   // images: rows per frame (height for a single image)
  uint32_t size;          // plain bytes (after decrunching); 0 when it varies
  const char* what;       // short description
};

// The whole catalogue in ascending number order; count gets the entry count.
const CatalogueEntry* CatalogueEntries(uint16_t* count);
// The entry of one number; null when the number is not catalogued.
const CatalogueEntry* CatalogueFind(ResourceId id);
// True for the forms stored as S404 blocks.
bool CatalogueIsCrunched(uint8_t form);
// Short lower-case name of a form ("raw image"); "?" for an unknown value.
const char* CatalogueFormName(uint8_t form);

// ---------------------------------------------------------------------------
// Level and room data. A level is a grid of rooms; room (column c, row r) has
// index k = r * width + c, and both resources hold their rooms in index
// order: the room records resource ROOM_RECORD_SIZE bytes per room, the room
// maps resource ROOM_MAP_SIZE bytes per room (level 2 stores one map fewer
// than it has rooms: its last room has no map and an empty record).

enum : int16_t {
  LEVEL_FIRST = 1,
  LEVEL_LAST = 5,
};

// Rooms per row and rows of rooms of a level.
struct LevelGrid {
  int16_t width;
  int16_t height;
};
constexpr LevelGrid LEVEL_GRIDS[LEVEL_LAST] = {{5, 5}, {5, 8}, {10, 6}, {15, 5}, {10, 10}};

// Where the hero enters a level: its first room and his top-left corner in
// play-field pixels.
struct LevelEntry {
  int16_t column, row;
  int16_t x, y;
};
constexpr LevelEntry LEVEL_ENTRIES[LEVEL_LAST] = {{2, 0, 75, 45}, {2, 0, 70, 35}, {0, 3, 10, 85}, {0, 4, 80, 115},
                                                  {0, 0, 80, 45}};

enum : uint16_t {
  LEVEL_RECORDS_FIRST = 2000,  // room records of level L: 2000 + 20 * (L - 1)
  LEVEL_MAPS_FIRST = 2010,     // room maps of level L: 2010 + 20 * (L - 1)
  LEVEL_RESOURCE_STEP = 20,
};

// Object cells are 5 x 5 pixels over the whole 160 x 160 play field; map
// cells cover only the room area (play-field rows 20..149), so object cell
// row y lies over map row y - ROOM_FIRST_CELL_ROW.
enum : uint8_t {
  CELL_SIZE = 5,             // pixels per cell side
  ROOM_COLUMNS = 32,         // map cells per row
  ROOM_ROWS = 26,            // map rows
  ROOM_FIRST_CELL_ROW = 4,   // object cell row of map row 0
  ROOM_TOP = 20,             // play-field pixel row of map row 0
  ROOM_HEIGHT = 130,         // pixels
};

// RoomRecord byte offsets (ROOM_RECORD_SIZE = 130 bytes).
enum : uint8_t {
  ROOM_BACKGROUND = 0,   // background tile 1..9: image 1100 + 10 * (b - 1)
  ROOM_EXIT = 1,         // RoomExit
  ROOM_VISITED = 2,      // 0 in the data; 1 once entered
  ROOM_DARK = 3,         // 1 dark, 0 lit
  ROOM_SECRET = 4,       // RoomSecret
  ROOM_ITEMS = 5,        // ROOM_ITEM_SLOTS ItemRecords
  ROOM_DOORS = 55,       // ROOM_DOOR_SLOTS DoorRecords
  ROOM_ENEMIES = 105,    // ROOM_ENEMY_SLOTS EnemyRecords
  ROOM_ITEM_SLOTS = 10,
  ROOM_DOOR_SLOTS = 10,
  ROOM_ENEMY_SLOTS = 5,
  OBJECT_RECORD_SIZE = 5,  // ItemRecord, DoorRecord and EnemyRecord alike
};

// ItemRecord, DoorRecord, EnemyRecord byte offsets. A slot whose five bytes
// are all 0 is empty; slots need not be filled in order.
enum : uint8_t {
  ITEM_TYPE = 0,       // ItemType; 0 is inert whatever the other bytes hold
  ITEM_PRESENT = 1,    // 1 in the room, 0 taken
  ITEM_X = 2,          // object cell column
  ITEM_Y = 3,          // object cell row
  ITEM_MESSAGE = 4,    // ITEM_PALM: palm message 0..61; 0 otherwise
  DOOR_TYPE = 0,       // DoorType
  DOOR_CLOSED = 1,     // 1 door or gate closed, switch unused; 0 open, used
  DOOR_X = 2,
  DOOR_Y = 3,
  DOOR_LINK = 4,       // gates and switches: link number pairing them; 0 otherwise
  ENEMY_KIND = 0,      // 1..ENEMY_KINDS; 0 no enemy
  ENEMY_DIRECTION = 1, // EnemyDirection
  ENEMY_X = 2,         // starting object cell column
  ENEMY_Y = 3,         // object cell row, for ever
  ENEMY_SPARE = 4,     // 0
};

struct ItemRecord {
  uint8_t type, present, x, y, message;
};
struct DoorRecord {
  uint8_t type, closed, x, y, link;
};
struct EnemyRecord {
  uint8_t kind, direction, x, y, spare;
};
struct RoomRecord {
  uint8_t background, exit, visited, dark, secret;
  ItemRecord items[ROOM_ITEM_SLOTS];
  DoorRecord doors[ROOM_DOOR_SLOTS];
  EnemyRecord enemies[ROOM_ENEMY_SLOTS];
};
static_assert(sizeof(RoomRecord) == ROOM_RECORD_SIZE && offsetof(RoomRecord, items) == ROOM_ITEMS &&
              offsetof(RoomRecord, doors) == ROOM_DOORS && offsetof(RoomRecord, enemies) == ROOM_ENEMIES);
static_assert(sizeof(ItemRecord) == OBJECT_RECORD_SIZE && sizeof(DoorRecord) == OBJECT_RECORD_SIZE &&
              sizeof(EnemyRecord) == OBJECT_RECORD_SIZE);

enum RoomExit : uint8_t {
  EXIT_NONE = 0,
  EXIT_UP = 1,       // blocks the room's top edge
  EXIT_DOWN = 2,     // leaving through that edge completes the level
  EXIT_LEFT = 3,
  EXIT_RIGHT = 4,
};

enum RoomSecret : uint8_t {
  SECRET_NONE = 0,
  SECRET_HIDDEN = 1,    // not yet found
  SECRET_FOUND = 2,     // set on entry
  SECRET_UNKNOWN = 3,   // 3 and above: "UNKNOWN" on the level map
};

enum ItemType : uint8_t {
  ITEM_NONE = 0,
  ITEM_TORCH = 1,          // light 1
  ITEM_LAMP = 2,           // light 2
  ITEM_KEY_FIRST = 3,      // keys 3..6; key k opens door type k - 2
  ITEM_KEY_LAST = 6,
  ITEM_TREASURE_FIRST = 17,
  ITEM_TREASURE_LAST = 26,
  ITEM_HEALTH_FIRST = 33,
  ITEM_HEALTH_LAST = 36,
  ITEM_WEAPON_KNIFE = 49,  // weapons 49..53; 50..53 fire shots
  ITEM_WEAPON_LAST = 53,
  ITEM_PALM = 65,          // a palm message
  ITEM_MAP = 66,           // the level map
  ITEM_LIFE = 81,          // an extra life
};

enum DoorType : uint8_t {
  DOOR_NONE = 0,
  DOOR_FIRST = 1,          // doors 1..4, opened with key type (door type + 2)
  DOOR_LAST = 4,
  DOOR_GATE = 5,           // opened by a switch of the same link
  DOOR_SWITCH_SMALL = 6,   // 11 x 11
  DOOR_SWITCH_LARGE = 7,   // 15 x 15
};

enum EnemyDirection : uint8_t {
  ENEMY_DEFEATED = 0,
  ENEMY_LEFT = 1,
  ENEMY_RIGHT = 2,
};

enum : uint8_t {
  ENEMY_KINDS = 15,
  PALM_MESSAGE_LAST = 61,
};

// Cell codes of a room map. Codes 1..224 are walls of the tile sets: codes
// 1..11 draw tiles 0..10 of set 0 and 12..14 draw nothing; for s = 1..14,
// codes 15 * s .. 15 * s + 10 draw tiles 0..10 of set s and 15 * s + 11 ..
// 15 * s + 14 draw nothing. The other classes follow.
enum TileCode : uint8_t {
  TILE_EMPTY = 0,
  TILE_WALL_LAST = 224,
  TILE_SET_CODES = 15,       // codes per tile set
  TILE_SET_DRAWN = 11,       // tiles per set image
  TILE_SETS = 15,
  TILE_SCENERY_FIRST = 225,  // 225..234: image 1275, tile code - 225; no collision
  TILE_SCENERY_LAST = 234,
  TILE_POLE = 235,
  TILE_ROPE = 236,
  TILE_LADDER_LEFT = 237,
  TILE_LADDER_RIGHT = 238,
  TILE_HAZARD_FIRST = 239,   // 239 not drawn
  TILE_FLAMES = 240,         // animated
  TILE_LAVA = 241,
  TILE_WATER = 242,          // animated
  TILE_DEEP_WATER = 243,
  TILE_SPIKES = 244,         // animated
  TILE_HAZARD_LAST = 244,
  TILE_BELT_RIGHT = 245,     // animated
  TILE_BELT_LEFT = 246,      // animated
  TILE_FILLER_FIRST = 247,   // 247..249 not drawn, solid
  TILE_FILLER_LAST = 249,
  TILE_PLATFORM_FIRST = 250, // 250..255: tiles 3, 4 of sets level - 1, level, level + 1
  TILE_PLATFORM_LAST = 255,
};
