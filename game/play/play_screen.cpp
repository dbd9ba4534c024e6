// SPDX-License-Identifier: GPL-3.0-or-later
// The play page: one frame of the state in playState, shown at the end of
// the tick unless the state says otherwise.
#include "game/play/play.h"

namespace {
constexpr ResourceId kTileSetFirst = 1200;  // tile set s is image 1200 + 5 s
constexpr ResourceId kTileSetStep = 5;

enum : int16_t {
  LEVEL_AFTER_LAST = LEVEL_COUNT + 1,  // level after the last completed: the ending
  PAGE_ON = 1,                         // the first state of another page
};

// Play ends and the main menu takes over: the way out of a state the record
// cannot go on from.
void ToMainMenu(GameRecord* rec) {
  rec->playState = 0;
  rec->menuState = PAGE_ON;
}

void ToEnding(GameRecord* rec) {
  rec->playState = 0;
  rec->endingState = PAGE_ON;
}

void Start(GameRecord* rec) {
  rec->playState = PLAY_LOAD;
  rec->score = 0;
  rec->lives = LIVES_AT_START;
}

// A resumed level whose grid is not the level's own starts again from its
// start, with the score it began with.
void Load(GameRecord* rec) {
  const LevelInfo* info = LevelGet(rec->level);
  bool resuming = rec->playState != PLAY_LOAD;
  if (info == nullptr && (resuming || rec->level != LEVEL_AFTER_LAST)) {
    ToMainMenu(rec);
    return;
  }
  if (resuming && (rec->levelWidth != info->width || rec->levelHeight != info->height)) {
    rec->score = rec->levelStartScore;
    rec->playState = PLAY_LOAD;
  }
  LevelLoad();
}

void StartLevelSong(GameRecord* rec) {
  if (rec->songIndex < 0 || rec->songIndex >= SONG_CYCLE_LENGTH) rec->songIndex = 0;
  ModLoad(static_cast<uint16_t>(rec->songCycle[rec->songIndex]));
  ModPlay();
  rec->songIndex = static_cast<int8_t>(rec->songIndex + 1 >= SONG_CYCLE_LENGTH ? 0 : rec->songIndex + 1);
}

// After the last level there is nothing to enter: the ending follows at once.
void Intro(GameRecord* rec) {
  const LevelScreens* screens = LevelScreensGet(rec->level);
  if (screens == nullptr) {
    if (rec->level == LEVEL_AFTER_LAST) ToEnding(rec);
    else ToMainMenu(rec);
    return;
  }
  LevelIntroDraw(screens->introBackdrop, screens->tileSet);
  if (PlayNewPress()) {
    rec->playState = PLAY_ENTER_ROOM;
    rec->playerVisible = 1;
    rec->spawnTime = static_cast<uint32_t>(SysGetSeconds());
    StartLevelSong(rec);
  }
  DrawShowFrame();
}

void Run(GameRecord* rec) {
  if (rec->stylusDown != 0 || (rec->buttonsNow == BTN_MENU && rec->buttonsNow != rec->buttonsPrev)) {
    rec->overlayOpen = 0;
    rec->playState = PLAY_PAUSE;
    return;
  }
  RoomAnimate(GameLink()->roomMap);
  PlayerUpdate();
  if (rec->playState == PLAY_RUN) {
    EnemyUpdate(RoomEnemies(), true);
    EnemyUpdate(RoomEnemies(), false);
    PlayerDraw();
  }
  DrawShowFrame();
}

// On the last level a stylus press goes to the ending at once.
void Complete(GameRecord* rec) {
  int16_t level = rec->level;
  const LevelScreens* screens = LevelScreensGet(level);
  if (screens == nullptr) {
    ToMainMenu(rec);
    return;
  }
  LevelCompleteDraw(screens->completeBackdrop, screens->tileSet);
  DrawShowFrame();
  if (level == LEVEL_COUNT && rec->playState == PLAY_LOAD && rec->stylusDown != 0) ToEnding(rec);
}
}  // namespace

void PlayScreenTick() {
  GameRecord* rec = GameRec();
  switch (rec->playState) {
    case PLAY_START:
      Start(rec);
      break;
    case PLAY_LOAD:
    case PLAY_RESUME_ROOM:
    case PLAY_RESUME_DYING:
      Load(rec);
      break;
    case PLAY_INTRO:
      Intro(rec);
      break;
    case PLAY_ENTER_ROOM:
      RoomEnter();
      DrawShowFrame();
      break;
    case PLAY_RUN:
      Run(rec);
      break;
    case PLAY_OVERLAY:
      PlayOverlay();
      break;
    case PLAY_PAUSE:
      ModStop();
      rec->playState = PLAY_MENU;
      break;
    case PLAY_MENU:
      PlayPauseMenu();
      break;
    case PLAY_GAME_OVER:
      PlayGameOver();
      break;
    case PLAY_GAME_OVER_WAIT:
      PlayGameOverWait();
      break;
    case PLAY_COMPLETE:
      Complete(rec);
      break;
    case PLAY_DYING:
      PlayerDying();
      DrawShowFrame();
      break;
    default:
      break;
  }
}

bool PlayNewWord() {
  const GameRecord* rec = GameRec();
  return rec->buttonsNow != 0 && rec->buttonsNow != rec->buttonsPrev;
}

bool PlayNewPress() { return PlayNewWord() || GameRec()->stylusDown != 0; }

const uint8_t* PlayImage(ResourceId id, int16_t w, int16_t rows) {
  const CatalogueEntry* entry = CatalogueFind(id);
  if (entry == nullptr || entry->table != CAT_TABLE_IMAGE || entry->slot < 0 || entry->slot >= IMG_SLOTS) {
    return nullptr;
  }
  return RoomImage(static_cast<uint8_t>(entry->slot), w, rows);
}

void PlayDrawTile(int16_t tileSet, int16_t tile, int16_t x, int16_t y) {
  if (tileSet < 0 || tileSet >= TILE_SETS || tile < 0) return;
  const int16_t rows = static_cast<int16_t>(CELL_SIZE * (tile + 1));
  const uint8_t* image = PlayImage(ResourceId(kTileSetFirst + kTileSetStep * tileSet), CELL_SIZE, rows);
  if (image == nullptr) return;
  DrawSprite(image, CELL_SIZE, CELL_SIZE, static_cast<int16_t>(CELL_SIZE * tile), GameLink()->screenPixels, x, y);
}

void PlayRestoreFrame() {
  GameLinks* links = GameLink();
  if (links->savedPixels != nullptr) {
    DrawCopyBlock(links->savedPixels, FRAME_SIZE, FRAME_SIZE, links->screenPixels, 0, 0);
  }
  HudDrawTop();
  HudDrawBottom();
}
