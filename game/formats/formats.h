// Data formats: the S404 decruncher, the resource catalogue and (below) the
// level and room data records.
#pragma once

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
