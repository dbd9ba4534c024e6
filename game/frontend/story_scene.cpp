// SPDX-License-Identifier: GPL-3.0-or-later
// The sprites of the story scenes: erased from cleanBuffer, moved, redrawn.
#include "game/frontend/frontend.h"

void ScreenActorErase(const SceneActor& actor) {
  ScreenErase(static_cast<int16_t>(*actor.x + actor.eraseDx), static_cast<int16_t>(*actor.y + actor.eraseDy),
              actor.eraseW, actor.eraseH);
}

void ScreenActorDraw(const SceneActor& actor, int16_t x, int16_t y, int16_t firstRow, bool mirrored) {
  // Must run before the new position is stored, because the erase box is worked out from the old x
  // and y.
  ScreenActorErase(actor);
  *actor.x = x;
  *actor.y = y;
  *actor.frame = firstRow;
  ScreenDrawFrame(actor.image, actor.w, actor.h, firstRow, x, y, mirrored);
}

// One pixel for every two units of t, then held at limit: rising from offset -3225, t 6501 gives
// 25, and 140 is held from t 6730.
int16_t ScreenWalkX(const SceneWalk& walk, uint32_t t) {
  int32_t half = static_cast<int32_t>(t / 2);
  int32_t x = walk.rising ? half + walk.offset : walk.offset - half;
  if (walk.rising && x > walk.limit) x = walk.limit;
  if (!walk.rising && x < walk.limit) x = walk.limit;
  return static_cast<int16_t>(x);
}
