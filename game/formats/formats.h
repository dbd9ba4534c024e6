// Data formats: the S404 decruncher, the resource catalogue and (below) the
// level and room data records.
#pragma once

#include <cstdint>

#include "engine/api/api.h"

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
  CAT_TABLE_IMAGE,        // ImageTable, 100 slots
  CAT_TABLE_LEVEL,        // LevelDataTable, 11 slots
};

enum : uint16_t {
  CAT_IMAGE_SLOTS = 100,
  CAT_LEVEL_SLOTS = 11,
  CAT_PICTURE_SIDE = 160,      // crunched pictures are 160 x 160
  CAT_MAX_STORED_SIZE = 64000, // the loader's limit for a stored resource
  CAT_ROOM_RECORD_SIZE = 130,
  CAT_ROOM_MAP_SIZE = 832,
  CAT_MODULE_HEADER_SIZE = 1084,
  CAT_PATTERN_SIZE = 1024,
  CAT_MAX_PATTERNS = 60,       // one pattern bank
  CAT_PALM_MESSAGES = 62,
  CAT_PALM_LINES = 14,         // lines per message
  CAT_PALM_LINE_CHARS = 31,    // characters per line, before "$" CR LF
  CAT_PALM_MESSAGE_SIZE = 484, // 8-byte header + 14 lines of 34 bytes
  CAT_PALM_TEXT_SIZE = 30015,  // 62 messages + "//EOF//"
  CAT_EFFECT_RATE = 8000,      // Hz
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
