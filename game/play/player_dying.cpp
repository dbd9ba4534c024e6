// SPDX-License-Identifier: GPL-3.0-or-later
// The four death animations and the way back: the checkpoint or game over.
#include "game/play/play.h"

namespace {
enum : uint32_t {
  HIT_DURATION = 160,     // hundredths of blinking between two frames
  HIT_BLINK_BIT = 8,      // elapsed-time bit that picks the frame
  CRUSH_FRAME_TIME = 16,  // hundredths per frame of being crushed
  BURN_FRAME_TIME = 8,    // hundredths per frame of burning, and per pixel of sinking
  SINK_STEPS = 5,         // pixels the remains sink
};
enum : int16_t {
  SINK_RESTORE_HEIGHT = 19,  // rows restored around a burning or sinking hero
  SINK_RESTORE_ABOVE = 2,
};

void Restore(int16_t x, int16_t y, int16_t h) {
  GameLinks* links = GameLink();
  DrawCopyBlock(links->savedPixels, HERO_WIDTH, h, links->screenPixels, x, y);
}

// One frame of the hero sinking t pixels (0 .. SINK_STEPS - 1).
void DrawSinking(const GameRecord* rec, int16_t t) {
  Restore(rec->playerX, static_cast<int16_t>(rec->playerY + t - SINK_RESTORE_ABOVE), SINK_RESTORE_HEIGHT);
  PlayerDrawFrame(HERO_FRAME_REMAINS, rec->playerX, static_cast<int16_t>(rec->playerY + t));
}

// Each returns false once its animation is over.
bool DyingOfWounds(GameRecord* rec, uint32_t e) {
  rec->deathProgress = e;
  if (e >= HIT_DURATION) return false;
  Restore(rec->playerX, rec->playerY, HERO_HEIGHT);
  PlayerDrawFrame((e & HIT_BLINK_BIT) != 0 ? HERO_FRAME_BURN_FIRST : HERO_FRAME_WOUNDED, rec->playerX, rec->playerY);
  return true;
}

bool Crushed(GameRecord* rec, uint32_t e) {
  uint32_t t = e / CRUSH_FRAME_TIME + HERO_FRAME_CRUSH_FIRST;
  if (t > HERO_FRAME_CRUSH_LAST) return false;
  Restore(rec->playerX, rec->playerY, HERO_HEIGHT);
  PlayerDrawFrame(static_cast<int16_t>(t), rec->playerX, rec->playerY);
  return true;
}

bool Burning(GameRecord* rec, uint32_t e) {
  uint32_t t = e / BURN_FRAME_TIME;
  if (t >= 2 * SINK_STEPS) return false;
  if (t < SINK_STEPS) {
    Restore(rec->playerX, static_cast<int16_t>(rec->playerY - SINK_RESTORE_ABOVE), SINK_RESTORE_HEIGHT);
    PlayerDrawFrame(static_cast<int16_t>(HERO_FRAME_BURN_FIRST + t), rec->playerX, rec->playerY);
  } else {
    DrawSinking(rec, static_cast<int16_t>(t - SINK_STEPS));
  }
  return true;
}

bool Drowning(GameRecord* rec, uint32_t e) {
  uint32_t t = e / BURN_FRAME_TIME;
  if (t >= SINK_STEPS) return false;
  DrawSinking(rec, static_cast<int16_t>(t));
  return true;
}

}  // namespace

void PlayerDying() {
  GameRecord* rec = GameRec();
  uint32_t e = SysGetTime() - rec->deathStart;
  bool running = false;
  switch (rec->deathKind) {
    case DEATH_HIT: running = DyingOfWounds(rec, e); break;
    case DEATH_FALL: running = Crushed(rec, e); break;
    case DEATH_BURN: running = Burning(rec, e); break;
    case DEATH_DROWN: running = Drowning(rec, e); break;
    default: break;  // no animation for another kind: straight back
  }
  if (!running) PlayerRespawn();
}

void PlayerRespawn() {
  GameRecord* rec = GameRec();
  const RoomRecord* diedIn = RoomRecordAt(RoomIndex(rec->roomColumn, rec->roomRow));
  rec->spawnTime = static_cast<uint32_t>(SysGetSeconds());
  rec->playerX = rec->checkpointX;
  rec->playerY = rec->checkpointY;
  rec->roomColumn = rec->checkpointColumn;
  rec->roomRow = rec->checkpointRow;
  rec->playerFrame = HERO_FRAME_STAND;
  rec->fallCount = 0;
  rec->deathKind = DEATH_NONE;
  rec->health = HEALTH_MAX;
  int16_t livesBefore = rec->lives;
  rec->lives = static_cast<int16_t>(rec->lives - 1);
  if (rec->lightKind != LIGHT_NONE && diedIn != nullptr && diedIn->dark == 1) {
    rec->lightRooms = static_cast<int16_t>(rec->lightRooms + 1);
  }
  rec->playState = livesBefore >= 2 ? int16_t(PLAY_ENTER_ROOM) : int16_t(PLAY_GAME_OVER);
}
