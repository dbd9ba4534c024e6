// SPDX-License-Identifier: GPL-3.0-or-later
// Levels: their constants, and the loading of a level's rooms and song.
#include <cstring>

#include "game/draw/draw.h"
#include "game/formats/formats.h"
#include "game/play/play.h"
#include "game/sound/sound.h"

namespace {
// Brings a level into the game record and moves playState on from loading or resuming. LevelLoad
// finds the level's constants through LevelGet, unpacks its blocks and starts its intro song; a
// resume instead keeps the rooms already in the record and replays the last song. The order
// matters: playState is tested for a resume first, then moved on, and the new value decides
// whether the entry values are written.
static_assert(int(LEVEL_COUNT) == int(LEVEL_LAST));
// the grid sizes and the entries are the level data's own (LEVEL_GRIDS, LEVEL_ENTRIES)
#define QUIB_GRID(level) LEVEL_GRIDS[(level) - 1].width, LEVEL_GRIDS[(level) - 1].height
// Expands to four initialisers in a row, so their order must match the fields of LevelInfo.
#define QUIB_ENTRY(level)                                                     \
  LEVEL_ENTRIES[(level) - 1].column, LEVEL_ENTRIES[(level) - 1].row,          \
      LEVEL_ENTRIES[(level) - 1].x, LEVEL_ENTRIES[(level) - 1].y
constexpr LevelInfo kLevels[LEVEL_COUNT] = {
    {"ROCKY ROADS", QUIB_GRID(1), QUIB_ENTRY(1), 6500},
    {"FUNKY FOREST", QUIB_GRID(2), QUIB_ENTRY(2), 6400},
    {"SPOOKY CASTLE", QUIB_GRID(3), QUIB_ENTRY(3), 6300},
    {"SHINY METAL", QUIB_GRID(4), QUIB_ENTRY(4), 6200},
    {"WHACKY MOSAIC", QUIB_GRID(5), QUIB_ENTRY(5), 6600},
};
#undef QUIB_ENTRY
#undef QUIB_GRID

// A block that does not decrunch whole leaves zeros rather than a partial
// level; a complete output with spare stream words is kept.
void Unpack(const void* block, void* dest, uint32_t destSize) {
  if (dest == nullptr) return;
  // The null test comes first, so SysBlockSize and the decruncher are not reached with a null
  // block.
  if (block == nullptr || S404DecrunchStatus(block, SysBlockSize(block), dest, destSize) == S404_BROKEN) {
    std::memset(dest, 0, destSize);
  }
}

// The song that played before the program was restarted plays again.
void ReplaySong(GameRecord* rec) {
  if (rec->songIndex < 0 || rec->songIndex >= SONG_CYCLE_LENGTH) rec->songIndex = 0;  // a record from elsewhere
  // songIndex names the next song, so the one last played is a step back: 1 plays songCycle[0] and
  // ends at 1 again, while 0 plays the last entry and wraps back to 0.
  rec->songIndex = static_cast<int8_t>(rec->songIndex <= 0 ? SONG_CYCLE_LENGTH - 1 : rec->songIndex - 1);
  ModLoad(static_cast<uint16_t>(rec->songCycle[rec->songIndex]));
  ModPlay();
  rec->songIndex = static_cast<int8_t>(rec->songIndex >= SONG_CYCLE_LENGTH - 1 ? 0 : rec->songIndex + 1);
}

void ResetLevelValues(GameRecord* rec) {
  // Taken before play changes the score; the pause menu's restart puts score back to it. Lives are
  // left as they are.
  rec->levelStartScore = rec->score;
  rec->popupPoints = 0;
  rec->health = 100;
  rec->weapon = rec->ammo = 0;
  rec->lightKind = rec->lightRooms = 0;
  rec->treasureCount = rec->roomCount = rec->secretCount = rec->killCount = 0;
  std::memset(rec->keySlots, 0, sizeof rec->keySlots);
  std::memset(rec->enemyX, 0, sizeof rec->enemyX);
  rec->playerFrame = rec->fallCount = rec->climbKind = 0;
  rec->overlayFrame = 0;
}
}  // namespace

const LevelInfo* LevelGet(int16_t level) {
  return level >= 1 && level <= LEVEL_COUNT ? &kLevels[level - 1] : nullptr;
}

void LevelLoad() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  if (rec->playState == PLAY_RESUME_ROOM || rec->playState == PLAY_RESUME_DYING) ReplaySong(rec);
  if (rec->playState == PLAY_LOAD) {
    rec->playState = PLAY_INTRO;
    ResetLevelValues(rec);
  } else if (rec->playState == PLAY_RESUME_ROOM) {
    rec->playState = PLAY_ENTER_ROOM;
  } else if (rec->playState == PLAY_RESUME_DYING) {
    rec->playState = PLAY_DYING;
  }
  rec->completePhase = 1;
  const LevelInfo* info = LevelGet(rec->level);
  if (info != nullptr) {
    int slot = 2 * (rec->level - 1);
    // Skipped on a resume, so the rooms, the hero's place and the level size in the record stand.
    if (rec->playState == PLAY_INTRO) {
      const RoomStart& room = GameRun()->roomStart;
      const bool inRoom = room.level == rec->level;  // quib --room
      rec->roomColumn = inRoom ? room.column : info->startColumn;
      rec->roomRow = inRoom ? room.row : info->startRow;
      rec->playerX = inRoom ? room.x : info->startX;
      rec->playerY = inRoom ? room.y : info->startY;
      rec->levelWidth = info->width;
      rec->levelHeight = info->height;
      Unpack(links->levelDataTable[slot], rec->rooms, sizeof rec->rooms);
      ModLoad(static_cast<uint16_t>(info->introSong));
      ModPlay();
    }
    // Two slots a level, rooms then room store: level 3 uses 4 and 5. The store lies outside the
    // record, so a resume unpacks it too.
    Unpack(links->levelDataTable[slot + 1], links->roomStorePixels, ROOM_STORE_SIZE);
  }
  DrawClearScreen();
}
