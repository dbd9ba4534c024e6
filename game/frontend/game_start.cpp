// SPDX-License-Identifier: GPL-3.0-or-later
// Game start-up and shutdown: the screen, the three off-screen images, every
// image and level asset (a level of the player's in place of a shipped
// one), the sound, and the settings of the last run.
#include <cstring>

#include "game/formats/formats.h"
#include "game/frontend/frontend.h"
#include "game/record/record.h"
#include "game/sound/sound.h"

namespace {
constexpr int16_t kSongCycle[SONG_CYCLE_LENGTH] = {5500, 5100, 5200, 5600, 5700, 5800, 5300, 5400};
constexpr ResourceId kPalette = 1000;
constexpr uint16_t kPaletteSize = 768;
constexpr int8_t kFullVolume = 64;

void CheckLayout(GameRecord* rec) {
  if (!GameRecordValid(rec)) SysFill(rec, GAME_RECORD_SIZE, 0);
  GameRecordMark(rec);
}

// Run-time addresses and the zero slots of the image that stand for them.
void ClearAddresses(GameRecord* rec, GameLinks* links) {
  rec->reserved1 = 0;
  rec->reserved2 = 0;
  std::memset(rec->imageTable, 0, sizeof rec->imageTable);
  std::memset(rec->levelDataTable, 0, sizeof rec->levelDataTable);
  rec->gameScreen = rec->gameScreenCopy = 0;
  rec->cleanBuffer = rec->savedFrame = rec->roomStore = 0;
  rec->screenPixels = rec->screenPixelsCopy = 0;
  rec->cleanPixels = rec->savedPixels = rec->roomStorePixels = 0;
  // sizes a missing screen or image would leave as the file had them
  rec->screenPitch = rec->screenRows = 0;
  rec->cleanWidth = rec->cleanHeight = rec->savedWidth = rec->savedHeight = 0;
  rec->roomStoreWidth = rec->roomStoreHeight = 0;
  std::memset(&rec->sound, 0, sizeof rec->sound);
  ScreenRoutine onEnter = links->onEnter;
  ScreenStylusRoutine onStylus = links->onStylus;
  ScreenKeyRoutine onKey = links->onKey;
  ScreenRoutine onTick = links->onTick;
  ScreenRoutine onLeave = links->onLeave;
  std::memset(links, 0, sizeof *links);
  links->onEnter = onEnter;
  links->onStylus = onStylus;
  links->onKey = onKey;
  links->onTick = onTick;
  links->onLeave = onLeave;
}

// The stylus as the last run left it in the image says nothing of this one:
// a display without a stylus never writes these fields again, and with one
// the first tick reads it afresh.
void ClearStylus(GameRecord* rec) {
  rec->stylusDown = 0;
  rec->stylusX = 0;
  rec->stylusY = 0;
}

void TakeOptions(GameRuntime* run) {
  run->hurtFlash = SysOptionOn(GAME_OPTION_HURT_FLASH) ? 1 : 0;
  run->fallProtection = SysOptionOn(GAME_OPTION_FALL_PROTECTION) ? 1 : 0;
}

// A 160-wide off-screen image, cleared to index 0.
Surface* CreateCleared(int16_t width, int16_t height, uint8_t** pixels, int16_t* w, int16_t* h) {
  Surface* surface = GfxCreateSurface(width, height);
  GfxGetSurfaceInfo(surface, pixels, w, h);
  GfxSetTarget(surface);
  if (surface != nullptr) GfxClearTarget();
  return surface;
}

void CreateImages(GameRecord* rec, GameLinks* links) {
  links->cleanBuffer = CreateCleared(FRAME_SIZE, FRAME_SIZE, &links->cleanPixels, &rec->cleanWidth, &rec->cleanHeight);
  links->savedFrame = CreateCleared(FRAME_SIZE, FRAME_SIZE, &links->savedPixels, &rec->savedWidth, &rec->savedHeight);
  links->roomStore = CreateCleared(LEVEL_MAX_ROOMS, ROOM_MAP_SIZE, &links->roomStorePixels, &rec->roomStoreWidth,
                                   &rec->roomStoreHeight);
  GfxSetTarget(links->gameScreen);
}

void LoadPalette() {
  void* palette = ResLoad(kPalette);
  if (palette != nullptr && SysBlockSize(palette) >= kPaletteSize) GfxSetPalette(static_cast<uint8_t*>(palette));
  SysRelease(palette);
}

// Bytes a loaded asset must hold for its users: images and text are read in
// place, crunched blocks need their header and trailer, and nothing reads an
// absent number's slot.
uint32_t NeededSize(const CatalogueEntry& entry) {
  if (entry.form == CAT_RAW_IMAGE || entry.form == CAT_TEXT) return entry.size;
  if (entry.form == CAT_ABSENT) return 0;
  return S404_HEADER_SIZE + S404_TRAILER_SIZE;
}

// A loaded asset is kept only when it holds at least what its users read.
void* LoadChecked(const CatalogueEntry& entry) {
  void* block = ResLoad(entry.id);
  if (block == nullptr) return nullptr;
  uint32_t size = SysBlockSize(block);
  uint32_t needed = NeededSize(entry);
  if (size < needed) {
    SysRelease(block);
    return nullptr;
  }
  return block;
}

void LoadAssets(GameLinks* links) {
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  for (int pass = CAT_TABLE_IMAGE; pass <= CAT_TABLE_LEVEL; pass++) {
    for (uint16_t i = 0; i < count; i++) {
      const CatalogueEntry& entry = entries[i];
      if (entry.table != pass || entry.slot < 0) continue;
      void** table = pass == CAT_TABLE_IMAGE ? links->imageTable : links->levelDataTable;
      void* replaced = pass == CAT_TABLE_LEVEL ? GameLevelLoad(entry.id) : nullptr;
      table[entry.slot] = replaced != nullptr ? replaced : LoadChecked(entry);
    }
  }
}

// False when the start stopped at the screen check: no sound was set up.
bool ScreenFits(const GameRecord* rec) { return rec->screenPitch >= FRAME_SIZE && rec->screenRows >= FRAME_SIZE; }

void StartSound(GameRecord* rec) {
  ModInit(SND_RATE_22050, 0);
  SfxLoadAll();
  if (rec->recordReady != 0) {
    ModSetVolume(rec->savedMusicVolume);
    SfxSetVolume(rec->savedEffectVolume);
    rec->songIndex = rec->savedSongIndex;
  } else {
    ModSetVolume(kFullVolume);
    SfxSetVolume(kFullVolume);
    rec->songIndex = 0;
  }
  if (rec->songIndex < 0 || rec->songIndex >= SONG_CYCLE_LENGTH) rec->songIndex = 0;
}
}  // namespace

void GameStart() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  CheckLayout(rec);
  ClearAddresses(rec, links);
  ClearStylus(rec);
  TakeOptions(GameRun());
  links->gameScreen = GfxGetTarget();
  GfxGetSurfaceInfo(links->gameScreen, &links->screenPixels, &rec->screenPitch, &rec->screenRows);
  GfxClearTarget();
  if (!ScreenFits(rec)) {
    EvtPostQuit();
    return;
  }
  rec->screenPitchCopy = rec->screenPitch;
  rec->screenRowsCopy = rec->screenRows;
  CreateImages(rec, links);
  rec->frameOriginX = static_cast<int16_t>((rec->screenPitch - FRAME_SIZE) / 2);
  rec->frameOriginY = static_cast<int16_t>((rec->screenRows - FRAME_SIZE) / 2);
  rec->stylusOffsetX = rec->frameOriginX;
  rec->stylusOffsetY = rec->frameOriginY;
  LoadPalette();
  LoadAssets(links);
  std::memcpy(rec->songCycle, kSongCycle, sizeof kSongCycle);
  StartSound(rec);
  GameRun()->roomStart = GameLevelsRoomStart();
  ScreenSwitch(SCREEN_GAME);
}

void GameShutdown() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  ScreenSwitch(SCREEN_NONE);
  // a start that stopped at the screen check never set up the sound: the
  // settings of the last run stay as they are
  if (ScreenFits(rec)) {
    rec->savedMusicVolume = static_cast<int8_t>(ModGetVolume());
    rec->savedEffectVolume = static_cast<int8_t>(SfxGetVolume());
    rec->savedSongIndex = rec->songIndex;
  }
  for (void*& slot : links->imageTable) {
    SysRelease(slot);
    slot = nullptr;
  }
  for (void*& slot : links->levelDataTable) {
    SysRelease(slot);
    slot = nullptr;
  }
  GfxFreeSurface(links->roomStore);
  GfxFreeSurface(links->savedFrame);
  GfxFreeSurface(links->cleanBuffer);
  links->roomStore = links->savedFrame = links->cleanBuffer = nullptr;
  links->roomStorePixels = links->savedPixels = links->cleanPixels = nullptr;
  ModClose();
  ModUnload();
  SfxFreeAll();
  // The mixer's state is run-time only (the next start clears it) and how far
  // the mixing thread got is a matter of timing: the saved image carries it
  // as zeros, so the same input always saves the same file.
  std::memset(&rec->sound, 0, sizeof rec->sound);
  rec->sound.stream = -1;  // closed
}
