// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of the hero: his steps in order, with the item, enemy-contact
// and shot steps at their places.
#include "game/play/play.h"

namespace {
enum : int16_t {
  HERO_X_MAX = int16_t(FRAME_SIZE) - int16_t(HERO_WIDTH),   // left edges the play field holds
  HERO_Y_MAX = int16_t(FRAME_SIZE) - int16_t(HERO_HEIGHT),
  ERASE_LEFT = 3,                         // the erased strip starts left of him
  ERASE_WIDTH = 16,
  POPUP_ERASE_LEFT = 4,                   // and the one above him, for the rising number
  POPUP_ERASE_WIDTH = 13,
};

// Steps 4 to 13: the movement.
void Move() {
  if (!PlayerGravity()) return;
  PlayerBelts();
  PlayerHazards();
  if (PlayerRoomEdges()) return;
  uint32_t buttons = PlayerButtons();
  PlayerJump(buttons);
  if (PlayerClimb(buttons)) PlayerWalk(buttons);
}
}  // namespace

void PlayerHoldInField() {
  GameRecord* rec = GameRec();
  if (rec->playerX < 0) rec->playerX = 0;
  if (rec->playerX > HERO_X_MAX) rec->playerX = HERO_X_MAX;
  if (rec->playerY < 0) rec->playerY = 0;
  if (rec->playerY > HERO_Y_MAX) rec->playerY = HERO_Y_MAX;
  if (rec->jumpPhase < 0 || rec->jumpPhase > JUMP_PHASES) rec->jumpPhase = 0;
  if (rec->climbKind < CLIMB_NONE || rec->climbKind > CLIMB_ROPE) rec->climbKind = CLIMB_NONE;
  if (rec->playerFacing != HERO_FACING_LEFT) rec->playerFacing = HERO_FACING_RIGHT;
}

void PlayerErase() {
  const GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  DrawCopyBlock(links->savedPixels, ERASE_WIDTH, HERO_HEIGHT, links->screenPixels,
                static_cast<int16_t>(rec->playerX - ERASE_LEFT), rec->playerY);
  DrawCopyBlock(links->savedPixels, POPUP_ERASE_WIDTH, HERO_HEIGHT, links->screenPixels,
                static_cast<int16_t>(rec->playerX - POPUP_ERASE_LEFT), static_cast<int16_t>(rec->playerY - HERO_HEIGHT));
}

void PlayerUpdate() {
  PlayerHoldInField();
  PlayerErase();
  ItemTake();
  if (!PlayProtected()) EnemyContact();
  Move();
  ShotUpdate();
}
