// SPDX-License-Identifier: GPL-3.0-or-later
// The game-over screen: the closing picture over the room, then, after seven
// seconds or a press, the hiscore page.
#include "game/play/play.h"

namespace {
constexpr ResourceId kClosingPicture = 1055;
constexpr ResourceId kBottomBar = 1050;
constexpr ResourceId kHiscorePicture = 1035;  // unpacked into cleanBuffer for the hiscore page
constexpr uint16_t kGameOverSong = 6700;
constexpr uint32_t kWaitSeconds = 7;

enum : int16_t {
  PICTURE_X = 35,
  PICTURE_Y = 53,
  PICTURE_W = 86,
  PICTURE_H = 65,
  BAR_Y = 150,
  BAR_H = 10,
  TEXT_X = 2,
  TEXT_Y = 153,
  HISCORE_FIRST_STATE = 1,
};
constexpr uint32_t kPictureBytes = uint32_t(FRAME_SIZE) * FRAME_SIZE;

// A picture that does not decrunch whole leaves the buffer cleared.
void UnpackPicture(ResourceId id) {
  uint8_t* clean = GameLink()->cleanPixels;
  if (clean == nullptr) return;
  const CatalogueEntry* entry = CatalogueFind(id);
  void* block = nullptr;
  // Table and slot are both checked before indexing, because a slot number counts only within its
  // own table.
  if (entry != nullptr && entry->table == CAT_TABLE_IMAGE && entry->slot >= 0 && entry->slot < IMG_SLOTS) {
    block = GameLink()->imageTable[entry->slot];
  }
  if (block == nullptr || S404DecrunchStatus(block, SysBlockSize(block), clean, kPictureBytes) == S404_BROKEN) {
    // Covers a missing block as well as a broken one, and overwrites anything a failed decrunch
    // had already written.
    for (uint32_t i = 0; i < kPictureBytes; i++) clean[i] = INDEX_CLEAR;
  }
}
}  // namespace

void PlayGameOver() {
  GameRecord* rec = GameRec();
  uint8_t* screen = GameLink()->screenPixels;
  const uint8_t* picture = PlayImage(kClosingPicture, PICTURE_W, PICTURE_H);
  const uint8_t* bar = PlayImage(kBottomBar, FRAME_SIZE, BAR_H);
  if (picture != nullptr) DrawSprite(picture, PICTURE_W, PICTURE_H, 0, screen, PICTURE_X, PICTURE_Y);
  if (bar != nullptr) DrawSprite(bar, FRAME_SIZE, BAR_H, 0, screen, 0, BAR_Y);
  DrawSmallText("YOU ARE DEAD;;;", screen, TEXT_X, TEXT_Y);
  DrawShowFrame();
  rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
  ModLoad(kGameOverSong);
  ModPlay();
  rec->playState = PLAY_GAME_OVER_WAIT;
}

void PlayGameOverWait() {
  GameRecord* rec = GameRec();
  uint32_t waited = static_cast<uint32_t>(SysGetSeconds()) - rec->timeMark;
  // A press ends the wait early. Otherwise a mark of 100 holds the screen while the clock reads up
  // to 106 and lets go at 107.
  if (!PlayNewPress() && waited < kWaitSeconds) return;
  rec->playState = 0;
  rec->hiscoreState = HISCORE_FIRST_STATE;
  // Unpacked on the way out, so cleanBuffer already holds the background when the hiscore state
  // takes over.
  UnpackPicture(kHiscorePicture);
}
