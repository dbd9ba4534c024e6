// SPDX-License-Identifier: GPL-3.0-or-later
// Falling and landing, poles and ropes that catch a fall, conveyor belts,
// and the hazards under the hero's feet.
#include "game/play/play.h"

namespace {
enum : int16_t {
  FALL_STEP = 2,         // pixels per frame of falling
  POLE_HOLD_BACK = 1,    // a pole catches him this far back up: he slides 1 per frame
  BELT_WALL_LAST = 220,  // a right belt never carries him into cells 1..220
};

// The cell under his right half lets him fall.
bool FallsThrough(uint8_t code) {
  uint8_t c = RoomTileClass(code);
  return c == TILE_CLASS_EMPTY || c == TILE_CLASS_SCENERY || c == TILE_CLASS_POLE || c == TILE_CLASS_HAZARD;
}

bool Either(uint8_t a, uint8_t b, uint8_t code) { return a == code || b == code; }

// A long fall kills, unless the option fall-protection holds it while the
// protection after a (re)spawn lasts.
void Land(GameRecord* rec) {
  const bool held = GameRun()->fallProtection != 0 && PlayProtected();
  if (rec->fallCount > FALL_DEADLY && !held) {
    rec->deathKind = DEATH_FALL;
    SfxPlay(SFX_FALL_DEATH);
    return;
  }
  rec->onPole = 0;
  rec->fallCount = 0;
  rec->playerY = static_cast<int16_t>(CELL_SIZE * (rec->playerY / CELL_SIZE));
}
// Flames, water and spikes cost 1 health per frame.
void Hurt(uint8_t left, uint8_t right) {
  GameRecord* rec = GameRec();
  int16_t death = DEATH_NONE;
  uint8_t effect = 0;
  if (Either(left, right, TILE_FLAMES)) {
    death = DEATH_BURN;
    effect = SFX_BURN;
  } else if (Either(left, right, TILE_WATER) || Either(left, right, TILE_SPIKES)) {
    death = DEATH_HIT;
    effect = SFX_DROWNED;
  } else {
    return;
  }
  rec->health = static_cast<int16_t>(rec->health - 1);
  if (rec->health <= 0) {
    rec->deathKind = death;
    SfxPlay(effect);
  }
  HudDrawBottom();
}

// Lava and deep water kill at once, protected or not; deep water has the last word.
void Kill(uint8_t left, uint8_t right) {
  GameRecord* rec = GameRec();
  if (Either(left, right, TILE_LAVA)) {
    rec->deathKind = DEATH_BURN;
    SfxPlay(SFX_BURN);
  }
  if (Either(left, right, TILE_DEEP_WATER)) {
    rec->deathKind = DEATH_DROWN;
    SfxPlay(SFX_DEEP_WATER);
  }
}
}  // namespace

bool PlayerGravity() {
  GameRecord* rec = GameRec();
  if (rec->jumpPhase != 0 || rec->climbKind != 0) return true;
  if (!FallsThrough(RoomBoxCell(BOX_RIGHT, BOX_GROUND))) {
    Land(rec);
    return true;
  }
  rec->fallCount = static_cast<int16_t>(rec->fallCount + 1);
  rec->playerY = static_cast<int16_t>(rec->playerY + FALL_STEP);
  rec->playerFrame = HERO_FRAME_FALL;
  uint8_t below = RoomBoxCell(BOX_RIGHT, BOX_GROUND);
  if (below == TILE_POLE) {
    rec->fallCount = 0;
    rec->onPole = 1;
    rec->playerX = static_cast<int16_t>(CELL_SIZE * (rec->playerX / CELL_SIZE));
    rec->playerY = static_cast<int16_t>(rec->playerY - POLE_HOLD_BACK);
    rec->playerFrame = HERO_FRAME_ROPE_FIRST;
    return false;
  }
  if (below == TILE_ROPE) {
    rec->fallCount = 0;
    rec->playerY = static_cast<int16_t>(rec->playerY - FALL_STEP);
  }
  return true;
}

void PlayerBelts() {
  GameRecord* rec = GameRec();
  if (Either(RoomBoxCell(BOX_LEFT, BOX_GROUND), RoomBoxCell(BOX_RIGHT, BOX_GROUND), TILE_BELT_RIGHT)) {
    rec->playerX = static_cast<int16_t>(rec->playerX + 1);
    uint8_t ahead = RoomBoxCell(BOX_AHEAD, BOX_FEET);
    if (ahead >= TILE_TERRAIN_FIRST && ahead <= BELT_WALL_LAST) rec->playerX = static_cast<int16_t>(rec->playerX - 1);
  }
  if (Either(RoomBoxCell(BOX_LEFT, BOX_GROUND), RoomBoxCell(BOX_RIGHT, BOX_GROUND), TILE_BELT_LEFT)) rec->playerX = static_cast<int16_t>(rec->playerX - 1);
}

void PlayerHazards() {
  uint8_t left = RoomBoxCell(BOX_LEFT, BOX_FEET), right = RoomBoxCell(BOX_RIGHT, BOX_FEET);
  if (!PlayProtected()) Hurt(left, right);
  Kill(left, right);
}
