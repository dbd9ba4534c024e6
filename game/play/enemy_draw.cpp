// SPDX-License-Identifier: GPL-3.0-or-later
// One enemy sprite, as drawn or mirrored, in its own colours or as a silhouette.
#include "game/play/play.h"

// Checks the kind and frame, finds the kind's image slot by its number and draws one frame to the
// screen buffer. Facing left uses the image as stored and facing right the mirrored routines; with
// another direction nothing is drawn.
void EnemyDraw(int16_t kind, int16_t direction, int16_t frame, int16_t x, int16_t y, bool hit) {
  if (EnemyKindGet(kind) == nullptr || frame < 0 || frame >= ENEMY_FRAMES) return;
  const uint8_t* image = RoomImage(static_cast<uint8_t>(IMG_ENEMY_BEFORE_FIRST + kind), ENEMY_SIZE, ENEMY_SIZE * ENEMY_FRAMES);
  if (image == nullptr) return;
  uint8_t* screen = GameLink()->screenPixels;
  // Frames are stacked downwards, so frame 2 starts at row 2 * ENEMY_SIZE.
  int16_t row = static_cast<int16_t>(ENEMY_SIZE * frame);
  if (direction == ENEMY_LEFT) {
    if (hit) DrawSilhouette(image, ENEMY_SIZE, ENEMY_SIZE, row, screen, x, y);
    else DrawSprite(image, ENEMY_SIZE, ENEMY_SIZE, row, screen, x, y);
  } else if (direction == ENEMY_RIGHT) {
    if (hit) DrawSilhouetteMirrored(image, ENEMY_SIZE, ENEMY_SIZE, row, screen, x, y);
    else DrawSpriteMirrored(image, ENEMY_SIZE, ENEMY_SIZE, row, screen, x, y);
  }
}
