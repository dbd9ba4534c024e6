// quibpack: the asset tools. The S404 cruncher, the resource pack, the source
// readers (GIMP palette, indexed PNG, WAV, ProTracker module, palm text) and
// the asset compiler that turns assets/ into a pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/api.h"
#include "game/formats/formats.h"

// ---------------------------------------------------------------------------
// Cruncher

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
// Resource pack: "QPAK", uint32 count, then count entries of uint16 id,
// uint16 0, uint32 offset, uint32 size (little-endian, ascending ids), then
// the resources, each starting at a multiple of 4. Read by engine/data.

struct PackEntry {
  ResourceId id;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> PackWrite(std::vector<PackEntry> entries);  // sorted by id here
bool PackRead(const std::vector<uint8_t>& pack, std::vector<PackEntry>* entries);

// C++ source that defines ResBuiltinPack() over the pack's bytes.
std::string PackEmbedSource(const std::vector<uint8_t>& pack, const std::string& origin);

// ---------------------------------------------------------------------------
// Source readers; each returns false with a message naming what it found and
// what it expected.

bool FileRead(const std::string& path, std::vector<uint8_t>* bytes);
bool FileWrite(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileWriteText(const std::string& path, const std::string& text);

// GIMP palette of exactly 256 colours -> 768 bytes RGB.
bool PaletteReadGpl(const std::string& path, std::vector<uint8_t>* rgb, std::string* error);

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;   // width * height palette indices
  std::vector<uint8_t> palette;  // the file's PLTE, 3 bytes per entry
};
// Colour type 3 PNG of any bit depth; pixels expanded to one byte each.
bool PngReadIndexed(const std::string& path, IndexedImage* image, std::string* error);

struct WavSound {
  uint32_t rate = 0;
  std::vector<uint8_t> samples;  // 8-bit unsigned
};
// 8-bit unsigned mono PCM WAV.
bool WavRead(const std::string& path, WavSound* sound, std::string* error);

struct ModSampleInfo {
  uint32_t length = 0;        // bytes
  std::vector<uint8_t> data;  // signed 8-bit, as stored in the file
};
struct ModFile {
  std::vector<uint8_t> header;    // the first 1084 bytes
  std::vector<uint8_t> patterns;  // patterns 0..highest played, 1024 bytes each
  ModSampleInfo samples[31];
};
// ProTracker 4-channel module ("M.K." or "4CHN").
bool ModRead(const std::string& path, ModFile* module, std::string* error);

// Palm-message source (syntax at the top of palm_text.cpp) -> the 30,015-byte resource.
bool PalmTextCompile(const std::string& source, const std::string& name, std::vector<uint8_t>* text,
                     std::string* error);

// ---------------------------------------------------------------------------
// Asset compiler

struct BuildReport {
  std::vector<PackEntry> resources;   // every resource built, ascending ids
  std::vector<std::string> errors;    // present sources that are wrong
  std::vector<std::string> warnings;  // checks that could not be made, ignored files
  std::vector<ResourceId> missing;    // catalogued resources without a source
};

// Reads every source below assetsDir and checks it against the catalogue.
// True when no source was wrong; missing sources are only listed.
bool AssetBuild(const std::string& assetsDir, BuildReport* report);

// Where a resource's source lives below assets/, e.g. "images/1045-*.png".
std::string AssetSourcePattern(ResourceId id);

// ---------------------------------------------------------------------------
// Levels. LevelModel is a level's rooms as the game stores them, apart from
// any text syntax; the level source (syntax in level_text.cpp, legend in
// level_legend.cpp, both in assets/README.md) is one way to write it.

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

// What LevelCheck found wrong, and where in the model.
enum LevelField : uint8_t {
  LEVEL_FIELD_ROOM, LEVEL_FIELD_BACKGROUND, LEVEL_FIELD_EXIT, LEVEL_FIELD_VISITED, LEVEL_FIELD_DARK,
  LEVEL_FIELD_SECRET, LEVEL_FIELD_ITEM, LEVEL_FIELD_DOOR, LEVEL_FIELD_ENEMY, LEVEL_FIELD_MAP,
};
struct LevelProblem {
  int room = -1;                        // room index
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

// Level source text -> model. The error is "file:line:column: what is wrong".
bool LevelParse(const std::string& text, const std::string& file, LevelModel* model, std::string* error);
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

// ---------------------------------------------------------------------------
// Tiled maps. One tile layer of cell codes (tile id = cell code) over a
// LEVEL_TILED_COLUMNS x LEVEL_TILED_COLUMNS tileset of 5 x 5 tiles drawn from
// the game's images (codes the game does not draw as dotted frames), and
// an object layer: a rectangle per room with its record as properties, and
// the items, doors, gates, switches and enemies with their fields.

enum : int {
  LEVEL_TILED_COLUMNS = 16,
  LEVEL_TILED_SOLID_INK = 1,      // undrawn walls and fillers: white dots
  LEVEL_TILED_HAZARD_INK = 134,   // the undrawn hazard: red dots
};

// The level's tileset image (platform codes depend on the level).
bool LevelTiledTileset(const std::vector<PackEntry>& resources, int16_t level, IndexedImage* sheet, std::string* error);
// The .tmx text; tilesetImage is the image's path as the map names it.
bool LevelTiledWrite(const LevelModel& model, const std::string& tilesetImage, std::string* tmx, std::string* error);
// A .tmx or .tmj (told apart by the first character) back to a model that
// passes LevelCheck; the error names the file.
bool LevelTiledRead(const std::string& text, const std::string& file, LevelModel* model, std::string* error);

// Indexed PNG (8 bits) with image.palette as its PLTE; false when it cannot be written.
bool PngWriteIndexed(const std::string& path, const IndexedImage& image);

// ---------------------------------------------------------------------------
// Level pictures. The painter draws one room as the game does; LevelRender
// lays the rooms out in the level's grid with a 1-pixel grid line between
// them and marks the exits (a green bar and arrow on the edge), dark rooms
// (dimmed, blue corner square), secret rooms (magenta dashed frame and
// corner square) and absent rooms (hatched).

struct LevelPainter {
  void* context = nullptr;
  // Draws room k into field, FRAME_SIZE x FRAME_SIZE palette indices cleared
  // to 0: background, tiles, items, doors and enemies, as the game shows the
  // room lit. False when it cannot.
  bool (*drawRoom)(void* context, const LevelModel& model, int room, uint8_t* field) = nullptr;
};

enum : int {
  LEVEL_PICTURE_ROOM_WIDTH = FRAME_SIZE,   // pixels per room, play-field rows ROOM_TOP.. only
  LEVEL_PICTURE_ROOM_HEIGHT = ROOM_HEIGHT,
  LEVEL_PICTURE_GRID = 1,                  // grid line width
};

// The level as one picture with the game palette (768 bytes) as its palette.
bool LevelRender(const LevelModel& model, const LevelPainter& painter, const std::vector<uint8_t>& palette,
                 IndexedImage* picture, std::string* error);

// ---------------------------------------------------------------------------
// Desktop icon

// The hero's standing frame from a pack as a size x size RGBA PNG (size a
// multiple of 16); false with a message when the pack lacks what it needs.
bool IconWrite(const std::vector<uint8_t>& pack, int size, const std::string& path, std::string* error);
