// SPDX-License-Identifier: GPL-3.0-or-later
// The hero's sprite, blinking after a spawn, and the rising pick-up number.
#include "game/draw/draw.h"
#include "game/play/play.h"

namespace {
enum : int16_t {
  POLE_SHIFT = 2,        // drawn further right while held by a pole
  ROPE_SHIFT = 2,        // drawn further left on a rope
  POPUP_RISE_TIME = 10,  // hundredths per pixel of rise
  POPUP_LIFT = 2,        // pixels above the hero at the start
};

void DrawPopup(GameRecord* rec) {
  if (rec->popupStart == 0) return;
  uint32_t e = SysGetTime() - rec->popupStart;
  char text[8];
  SysFormatInt(text, rec->popupPoints);
  // the rise stops at its last step, so a number that outlived a pause is
  // not left drawn high above the hero, outside the strip his erase clears
  uint32_t shown = e < uint32_t(POPUP_DURATION) ? e : uint32_t(POPUP_DURATION);
  int rise = static_cast<int>(shown / POPUP_RISE_TIME);
  DrawSmallText(text, GameLink()->screenPixels, static_cast<int16_t>(rec->playerX + 1),
                static_cast<int16_t>(rec->playerY - rise - POPUP_LIFT));
  if (e > POPUP_DURATION) {
    rec->popupStart = 0;
    rec->popupPoints = 0;
  }
}

// lit: as a white silhouette (the hurt flash)
void DrawHero(int16_t frame, int16_t x, int16_t y, bool lit) {
  const uint8_t* image = RoomImage(IMG_HERO, HERO_WIDTH, HERO_HEIGHT * HERO_FRAMES);
  if (image == nullptr || frame < 0 || frame >= HERO_FRAMES) return;
  int16_t row = static_cast<int16_t>(HERO_HEIGHT * frame);
  uint8_t* screen = GameLink()->screenPixels;
  const bool left = GameRec()->playerFacing == HERO_FACING_LEFT;
  if (lit && left) DrawSilhouetteMirrored(image, HERO_WIDTH, HERO_HEIGHT, row, screen, x, y);
  else if (lit) DrawSilhouette(image, HERO_WIDTH, HERO_HEIGHT, row, screen, x, y);
  else if (left) DrawSpriteMirrored(image, HERO_WIDTH, HERO_HEIGHT, row, screen, x, y);
  else DrawSprite(image, HERO_WIDTH, HERO_HEIGHT, row, screen, x, y);
}
}  // namespace

void PlayerDrawFrame(int16_t frame, int16_t x, int16_t y) { DrawHero(frame, x, y, false); }

void PlayerDraw() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  if (rec->deathKind != DEATH_NONE) {
    DrawCopyBlock(links->screenPixels, HERO_WIDTH, HERO_HEIGHT, links->savedPixels, rec->playerX, rec->playerY);
  }
  uint32_t now = static_cast<uint32_t>(SysGetSeconds());
  rec->playerVisible = static_cast<int16_t>(now - rec->spawnTime < SPAWN_BLINK ? -rec->playerVisible : 1);
  const bool lit = PlayerHurtFlash();
  if (rec->playerVisible == 1 && rec->playState == PLAY_RUN) {
    int16_t x = rec->playerX;
    if (rec->onPole == 1) x = static_cast<int16_t>(x + POLE_SHIFT);
    if (rec->climbKind == CLIMB_ROPE) x = static_cast<int16_t>(x - ROPE_SHIFT);
    DrawHero(rec->playerFrame, x, rec->playerY, lit);
  }
  DrawPopup(rec);
  if (rec->deathKind != DEATH_NONE) {
    rec->deathStart = SysGetTime();
    rec->playState = PLAY_DYING;
  }
}
