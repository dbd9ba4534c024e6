// SPDX-License-Identifier: GPL-3.0-or-later
// Rooms drawn by the game's own routines into a 160 x 160 play field.
#include <cstring>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "game/play/play.h"
#include "tools/levelpaint/levelpaint.h"

namespace {

// Draws one room of a level model into a caller's pixel field by running the game's drawing
// routines on a private game record. LevelPaintStart sets up the engine's memory, the record, two
// work buffers and the images; the painter from LevelPaintPainter then calls DrawRoom, and
// LevelPaintStop undoes it all. The setup lives in gPaint, while the drawing target goes through
// the global GameLink, so rooms are drawn one at a time.
enum : uint16_t { PAINT_BLOCKS = IMG_SLOTS + 8 };  // tracked blocks: the images and the record

struct PaintState {
  bool started = false;
  GameRecord* record = nullptr;
  std::vector<uint8_t> clean;  // cleanBuffer and savedFrame stand-ins
  std::vector<uint8_t> saved;
};
PaintState gPaint;

const PackEntry* FindResource(const std::vector<PackEntry>& resources, ResourceId id) {
  for (const PackEntry& entry : resources) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

void LoadImages(const std::vector<PackEntry>& resources) {
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  for (uint16_t i = 0; i < count; i++) {
    const CatalogueEntry& entry = entries[i];
    if (entry.table != CAT_TABLE_IMAGE || entry.form != CAT_RAW_IMAGE || entry.slot < 0 || entry.slot >= IMG_SLOTS) continue;
    const PackEntry* found = FindResource(resources, entry.id);
    // A skipped image leaves its slot null, because LevelPaintStart zeroes the links before this
    // runs.
    if (found == nullptr || found->bytes.empty() || found->bytes.size() > RES_MAX_SIZE) continue;
    void* block = SysAllocBlock(uint32_t(found->bytes.size()), 0);
    if (block == nullptr) continue;
    std::memcpy(block, found->bytes.data(), found->bytes.size());
    GameLink()->imageTable[entry.slot] = block;
  }
}

bool DrawRoom(void*, const LevelModel& model, int k, uint8_t* field) {
  GameRecord* rec = gPaint.record;
  GameLinks* links = GameLink();
  // A false return here comes before any write, so the field and the links stay as they were.
  if (!gPaint.started || k < 0 || k >= int(model.rooms.size())) return false;
  const LevelRoom& room = model.rooms[size_t(k)];
  rec->level = model.level;
  rec->levelWidth = model.width;
  rec->levelHeight = model.height;
  // Both counters restart for each room, so a picture does not depend on which rooms were drawn
  // before it.
  rec->animTick = 0;
  rec->cellPhase = 0;
  links->screenPixels = field;
  links->cleanPixels = gPaint.clean.data();
  links->savedPixels = gPaint.saved.data();
  RoomDrawBackground(room.record.background);
  RoomDrawTiles(room.map);
  // The copy is taken while the field holds just background and tiles, before items, doors,
  // enemies and the hero go on top. It reads clean.size() bytes, so the field must hold at least
  // FRAME_SIZE x FRAME_SIZE.
  std::memcpy(links->cleanPixels, field, gPaint.clean.size());
  RoomAnimate(room.map);
  RoomDrawItems(room.record.items);
  RoomDrawDoors(room.record.doors);
  for (const EnemyRecord& enemy : room.record.enemies) {
    if (EnemyActive(enemy)) {
      // Enemy positions are in cells from the field's corner: with cells of 5 pixels, x = 12 draws
      // at pixel 60.
      EnemyDraw(enemy.kind, enemy.direction, 0, int16_t(CELL_SIZE * enemy.x), int16_t(CELL_SIZE * enemy.y), false);
    }
  }
  // the hero where the level starts
  const LevelInfo* info = LevelGet(model.level);
  // Rooms are stored row by row: with width 8, start row 2 and column 3 give index 19.
  if (info != nullptr && k == info->startRow * model.width + info->startColumn) {
    rec->playerFacing = HERO_FACING_RIGHT;
    PlayerDrawFrame(0, info->startX, info->startY);
  }
  // The field is the caller's and may be gone after this call, so the link to it is dropped.
  links->screenPixels = nullptr;
  return true;
}

}  // namespace

// quibpack makes the built-in pack, so it carries none itself: the engine's
// resource loader, which comes in with the game, finds nothing built in.
ResPack ResBuiltinPack() { return ResPack{nullptr, 0}; }

bool LevelPaintStart(const std::vector<PackEntry>& resources, std::string* error) {
  LevelPaintStop();
  if (!SysMemoryInit()) {
    *error = "the engine's memory table cannot be made";
    return false;
  }
  SysSetAllocCapacity(PAINT_BLOCKS);
  gPaint.record = static_cast<GameRecord*>(SysAlloc(GAME_RECORD_SIZE, 0));
  if (gPaint.record == nullptr) {
    // LevelPaintStop does nothing until started is set, so this failure has to release the memory
    // table itself.
    SysMemoryShutdown();
    *error = "no memory for the game record";
    return false;
  }
  std::memset(gPaint.record, 0, GAME_RECORD_SIZE);
  SysSetGameRecord(gPaint.record);
  // Must come before LoadImages, whose slot pointers it would otherwise wipe.
  std::memset(GameLink(), 0, sizeof(GameLinks));
  gPaint.record->screenPitch = FRAME_SIZE;
  gPaint.record->screenRows = FRAME_SIZE;
  gPaint.clean.assign(size_t(FRAME_SIZE) * FRAME_SIZE, 0);
  gPaint.saved.assign(size_t(FRAME_SIZE) * FRAME_SIZE, 0);
  LoadImages(resources);
  gPaint.started = true;
  return true;
}

LevelPainter LevelPaintPainter() {
  LevelPainter painter;
  painter.drawRoom = DrawRoom;
  return painter;
}

void LevelPaintStop() {
  if (!gPaint.started) return;
  SysSetGameRecord(nullptr);
  // Clears the image pointers before the shutdown frees the blocks they point to.
  std::memset(GameLink(), 0, sizeof(GameLinks));
  SysMemoryShutdown();  // frees the images and the record
  gPaint = PaintState();
}
