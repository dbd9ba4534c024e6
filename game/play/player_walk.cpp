// SPDX-License-Identifier: GPL-3.0-or-later
// Walking left and right, with footsteps and the doors and switches he meets.
#include "game/play/play.h"

namespace {
enum : int16_t { WALK_STEP = 2 };  // pixels per frame

// What he walks into and through.
bool Walkable(uint8_t code) {
  uint8_t c = RoomTileClass(code);
  return c != TILE_CLASS_WALL && c != TILE_CLASS_BELT && c != TILE_CLASS_FILLER;
}

void Step(GameRecord* rec, int16_t dx) {
  if (rec->playerFrame == HERO_FRAME_STAND) SfxPlay(SFX_STEP);
  rec->playerX = static_cast<int16_t>(rec->playerX + dx);
  rec->playerFrame = static_cast<int16_t>(rec->playerFrame >= HERO_FRAME_WALK_LAST ? 0 : rec->playerFrame + 1);
  DoorTouch(dx < 0);
}
}  // namespace

void PlayerWalk(uint32_t buttons) {
  GameRecord* rec = GameRec();
  if (rec->onPole != 0) return;
  if ((buttons & BTN_LEFT) != 0) {
    rec->climbKind = CLIMB_NONE;
    rec->playerFacing = HERO_FACING_LEFT;
    if (Walkable(RoomBoxCell(BOX_LEFT, BOX_FEET))) Step(rec, -WALK_STEP);
  } else if ((buttons & BTN_RIGHT) != 0) {
    rec->playerFacing = HERO_FACING_RIGHT;
    rec->climbKind = CLIMB_NONE;
    if (Walkable(RoomBoxCell(BOX_AHEAD, BOX_FEET))) Step(rec, WALK_STEP);
  }
}
