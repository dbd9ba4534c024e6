// SPDX-License-Identifier: GPL-3.0-or-later
// Levels played in place of the shipped ones, for the run: their two
// resources as the pack stores them, the mark that tells one set of levels
// from another, and the room that quib --room starts in.
#include <algorithm>
#include <string>
#include <vector>

#include "game/formats/formats.h"
#include "game/frontend/frontend.h"

namespace {

// A mark of 0 means the shipped level plays. GameLevelReplace never stores 0 and fills both parts,
// so a nonzero mark also means neither part is empty.
struct Replacement {
  std::vector<uint8_t> parts[LEVEL_PARTS];  // crunched room records and room maps; empty: the shipped level
  uint32_t mark = 0;
  std::string origin;
};

struct CustomLevels {
  Replacement levels[LEVEL_LAST];
  RoomStart roomStart{};
};
CustomLevels gCustom;

// Level numbers start at LEVEL_FIRST but slots at 0, so level 1 is slot 0. Callers rely on the
// null for a level out of range.
Replacement* Find(int16_t level) { return level >= LEVEL_FIRST && level <= LEVEL_LAST ? &gCustom.levels[level - 1] : nullptr; }

}  // namespace

bool GameLevelReplace(int16_t level, const uint8_t* records, uint32_t recordsSize, const uint8_t* maps,
                      uint32_t mapsSize, uint32_t mark, const char* origin) {
  Replacement* r = Find(level);
  // Everything is checked before the first write, so a refusal keeps an earlier replacement whole.
  // GameLevelLoad narrows the size to 16 bits, so RES_MAX_SIZE has to fit in them.
  if (r == nullptr || recordsSize == 0 || mapsSize == 0 || recordsSize > RES_MAX_SIZE || mapsSize > RES_MAX_SIZE) {
    return false;
  }
  r->parts[LEVEL_PART_RECORDS].assign(records, records + recordsSize);
  r->parts[LEVEL_PART_MAPS].assign(maps, maps + mapsSize);
  r->mark = mark != 0 ? mark : 1;
  r->origin = origin != nullptr ? origin : "";
  return true;
}

bool GameLevelReplaced(int16_t level) {
  const Replacement* r = Find(level);
  return r != nullptr && r->mark != 0;
}

// The text belongs to the slot: replacing that level or calling GameLevelsClear ends the pointer's
// life.
const char* GameLevelOrigin(int16_t level) {
  const Replacement* r = Find(level);
  return r != nullptr ? r->origin.c_str() : "";
}

void GameLevelsClear() { gCustom = CustomLevels(); }

uint32_t GameLevelsMark() {
  uint32_t mark = 0;
  for (int16_t level = LEVEL_FIRST; level <= LEVEL_LAST; level++) {
    const uint32_t own = gCustom.levels[level - 1].mark;
    if (own != 0) mark = (mark ^ own ^ uint32_t(level)) * 16777619u;
  }
  return mark;
}

void* GameLevelLoad(ResourceId id) {
  if (id < LEVEL_RECORDS_FIRST) return nullptr;
  const int offset = id - LEVEL_RECORDS_FIRST;
  // The remainder picks the part and the quotient the level: an offset of exactly one
  // LEVEL_RESOURCE_STEP is the records of level 2. Other remainders give -1, and ids past the last
  // level get null from Find.
  const int part = offset % LEVEL_RESOURCE_STEP == 0 ? LEVEL_PART_RECORDS
                   : offset % LEVEL_RESOURCE_STEP == LEVEL_MAPS_FIRST - LEVEL_RECORDS_FIRST ? LEVEL_PART_MAPS
                                                                                              : -1;
  const Replacement* r = Find(int16_t(LEVEL_FIRST + offset / LEVEL_RESOURCE_STEP));
  if (part < 0 || r == nullptr || r->mark == 0) return nullptr;
  const std::vector<uint8_t>& bytes = r->parts[part];
  void* block = SysAlloc(uint16_t(bytes.size()), 1);
  // The stored bytes stay, so the same resource can be loaded again after its block is freed.
  if (block != nullptr) std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(block));
  return block;
}

void GameLevelsSetRoomStart(const RoomStart& start) { gCustom.roomStart = start; }
RoomStart GameLevelsRoomStart() { return gCustom.roomStart; }
