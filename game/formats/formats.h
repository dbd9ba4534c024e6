// Data formats: the S404 decruncher, the resource catalogue and (below) the
// level and room data records.
#pragma once

#include <cstddef>
#include <cstdint>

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
// Level and room data. A level's room records (ROOM_RECORD_SIZE bytes each)
// and room maps (ROOM_MAP_SIZE bytes each) are stored in room index order,
// index = row * levelWidth + column. Every field is one byte, so the records
// can be laid over the bytes of the GameRecord's rooms as they stand.
//
// Object positions are 5 x 5-pixel cells over the whole 160 x 160 play field;
// map cells cover only the room area (pixel rows 20..149), so object row y
// lies over map row y - 4.

enum : uint8_t {
  ROOM_ITEM_SLOTS = 10,
  ROOM_DOOR_SLOTS = 10,
  ROOM_ENEMY_SLOTS = 5,
  ROOM_MAP_COLUMNS = 32,
  ROOM_MAP_ROWS = 26,
  CELL_SIZE = 5,              // pixels per cell side
  ROOM_TOP = 20,              // first pixel row of the room area
  ROOM_BOTTOM = 149,          // last pixel row of the room area
  OBJECT_MAP_ROW_OFFSET = 4,  // object row y lies over map row y - 4
  OBJECT_COLUMNS = 32,        // object cells over the play field
  OBJECT_ROWS = 32,
};

enum : uint8_t {  // RoomRecord::exit
  ROOM_EXIT_NONE = 0,
  ROOM_EXIT_UP = 1,           // closes the top edge; completes nothing
  ROOM_EXIT_DOWN = 2,
  ROOM_EXIT_LEFT = 3,
  ROOM_EXIT_RIGHT = 4,
};

enum : uint8_t {  // RoomRecord::secret
  ROOM_SECRET_NONE = 0,
  ROOM_SECRET_HIDDEN = 1,     // not yet found
  ROOM_SECRET_FOUND = 2,
  ROOM_SECRET_UNKNOWN = 3,    // 3 and above: "UNKNOWN" on the level map
};

enum : uint8_t {  // ItemRecord::type
  ITEM_NONE = 0,
  ITEM_TORCH = 1,
  ITEM_LAMP = 2,
  ITEM_KEY_1 = 3,             // keys 3..6 open doors 1..4
  ITEM_KEY_4 = 6,
  ITEM_TREASURE_FIRST = 17,
  ITEM_TREASURE_LAST = 26,
  ITEM_BLANK_FIRST = 27,      // 27..32: no image; taken like a treasure, no effect
  ITEM_BLANK_LAST = 32,
  ITEM_HEALTH_FIRST = 33,
  ITEM_HEALTH_LAST = 36,
  ITEM_KNIFE = 49,
  ITEM_FIREARM_FIRST = 50,
  ITEM_FIREARM_LAST = 53,
  ITEM_PALM = 65,
  ITEM_LEVEL_MAP = 66,
  ITEM_EXTRA_LIFE = 81,
};

enum : uint8_t {  // DoorRecord::type
  DOOR_NONE = 0,
  DOOR_FIRST = 1,             // doors 1..4, opened by key item type + 2
  DOOR_LAST = 4,
  DOOR_KEY_OFFSET = 2,
  DOOR_GATE = 5,              // opened by a switch of the same link
  DOOR_SWITCH_SMALL = 6,      // 11 x 11
  DOOR_SWITCH_LARGE = 7,      // 15 x 15
};

enum : uint8_t {  // EnemyRecord::direction
  ENEMY_DEFEATED = 0,
  ENEMY_WALK_LEFT = 1,
  ENEMY_WALK_RIGHT = 2,
  ENEMY_KIND_LAST = 15,       // kinds 1..15; 0 no enemy
};

enum : uint8_t {
  PALM_MESSAGE_LAST = 61,     // ItemRecord::message of a palm: 0..61
  ROOM_BACKGROUND_FIRST = 1,  // RoomRecord::background: 1..9
  ROOM_BACKGROUND_LAST = 9,
};

struct ItemRecord {
  uint8_t type;      // ITEM_*
  uint8_t present;   // 1 in the room, 0 taken
  uint8_t x;         // object cell column
  uint8_t y;         // object cell row
  uint8_t message;   // palm message number of ITEM_PALM; 0 otherwise
};

struct DoorRecord {
  uint8_t type;      // DOOR_*
  uint8_t closed;    // 1 closed (switch unused), 0 open (switch used)
  uint8_t x;         // object cell column
  uint8_t y;         // object cell row
  uint8_t link;      // pairs switches with gates; 0 for doors
};

struct EnemyRecord {
  uint8_t kind;      // 1..15; 0 no enemy
  uint8_t direction; // ENEMY_WALK_LEFT or ENEMY_WALK_RIGHT; ENEMY_DEFEATED
  uint8_t x;         // starting object cell column
  uint8_t y;         // object cell row, never changes
  uint8_t spare;     // 0
};

struct RoomRecord {
  uint8_t background;  // 1..9: ImageTable slot 16 + background
  uint8_t exit;        // ROOM_EXIT_*
  uint8_t visited;     // set to 1 on the first entry
  uint8_t dark;        // 1 dark, 0 lit
  uint8_t secret;      // ROOM_SECRET_*
  ItemRecord items[ROOM_ITEM_SLOTS];     // 5
  DoorRecord doors[ROOM_DOOR_SLOTS];     // 55
  EnemyRecord enemies[ROOM_ENEMY_SLOTS]; // 105
};

// 26 rows of 32 cell codes, row 0 first; read-only in play.
struct RoomMap {
  uint8_t cells[ROOM_MAP_ROWS][ROOM_MAP_COLUMNS];
};

static_assert(sizeof(ItemRecord) == 5 && sizeof(DoorRecord) == 5 && sizeof(EnemyRecord) == 5);
static_assert(sizeof(RoomRecord) == ROOM_RECORD_SIZE && alignof(RoomRecord) == 1);
static_assert(offsetof(RoomRecord, items) == 5 && offsetof(RoomRecord, doors) == 55 &&
              offsetof(RoomRecord, enemies) == 105);
static_assert(sizeof(RoomMap) == ROOM_MAP_SIZE && alignof(RoomMap) == 1);
