// SPDX-License-Identifier: GPL-3.0-or-later
// quibpack: the asset tools. The resource pack, the source readers (GIMP
// palette, indexed PNG, WAV, ProTracker module, palm text), the asset
// compiler that turns assets/ into a pack, and the level pictures and Tiled
// maps. The level sources themselves are game/levelsource's, the cruncher
// game/formats'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/api.h"
#include "game/formats/formats.h"
#include "game/levelsource/levelsource.h"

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
// Tiled maps, as LevelTiledRead (game/levelsource) reads them back. One tile
// layer of cell codes (tile id = cell code) over a LEVEL_TILED_COLUMNS x
// LEVEL_TILED_COLUMNS tileset of 5 x 5 tiles drawn from the game's images
// (codes the game does not draw as dotted frames), and an object layer: a
// rectangle per room with its record as properties, and the items, doors,
// gates, switches and enemies with their fields.

enum : int {
  LEVEL_TILED_COLUMNS = 16,
  LEVEL_TILED_SOLID_INK = 1,      // undrawn walls and fillers: white dots
  LEVEL_TILED_HAZARD_INK = 134,   // the undrawn hazard: red dots
};

// The level's tileset image (platform codes depend on the level).
bool LevelTiledTileset(const std::vector<PackEntry>& resources, int16_t level, IndexedImage* sheet, std::string* error);
// The .tmx text; tilesetImage is the image's path as the map names it.
bool LevelTiledWrite(const LevelModel& model, const std::string& tilesetImage, std::string* tmx, std::string* error);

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
// The rooms from column c0, row r0 to c1, r1 (inclusive, any corner order)
// of a LevelRender picture, with the grid lines round them; false when a
// room lies outside the picture.
bool LevelCrop(const IndexedImage& picture, int c0, int r0, int c1, int r1, IndexedImage* crop);

// ---------------------------------------------------------------------------
// Desktop icon

// The hero's standing frame from a pack as a size x size RGBA PNG (size a
// multiple of 16); false with a message when the pack lacks what it needs.
bool IconWrite(const std::vector<uint8_t>& pack, int size, const std::string& path, std::string* error);
