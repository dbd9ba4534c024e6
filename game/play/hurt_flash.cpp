// SPDX-License-Identifier: GPL-3.0-or-later
// The hurt flash, an option that is off unless the player turns it on
// (hurt-flash): a loss of health flashes the hero white for two frames and
// the HUD's health bar with him; a loss that goes on (flames, spikes) blinks
// both, two frames lit and two not.
#include "game/play/play.h"

namespace {
enum : int16_t {
  FLASH_CYCLE = 4,  // frames of one flash
  FLASH_LIT = 2,    // of them, the first ones are lit
};
}  // namespace

bool PlayerHurtFlash() {
  GameRuntime* run = GameRun();
  const GameRecord* rec = GameRec();
  if (run->hurtFlash == 0) return false;
  const bool hurt = rec->health < run->healthSeen;
  run->healthSeen = rec->health;
  if (rec->deathKind != DEATH_NONE) {
    // a death ends the flash: the bar as it is
    if (run->flashFrames != 0) HudDrawBottom();
    run->flashFrames = 0;
    return false;
  }
  if (hurt && run->flashFrames == 0) run->flashFrames = FLASH_CYCLE;
  if (run->flashFrames == 0) return false;
  const bool lit = run->flashFrames > FLASH_CYCLE - FLASH_LIT;
  run->flashFrames = static_cast<int16_t>(run->flashFrames - 1);
  if (lit) HudFlashHealth();
  else if (run->flashFrames == FLASH_CYCLE - FLASH_LIT - 1) HudDrawBottom();  // the first frame not lit
  return lit;
}

void PlayerHurtFlashReset() {
  GameRuntime* run = GameRun();
  run->healthSeen = GameRec()->health;
  run->flashFrames = 0;
}
