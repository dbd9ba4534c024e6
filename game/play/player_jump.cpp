// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's buttons as the hero's movement reads them (standing frame,
// one direction while climbing, diagonals near ropes and ladders), and the
// jump.
#include "game/play/play.h"

namespace {
constexpr int16_t kRise[JUMP_PHASES + 1] = {0, 5, 4, 3, 2, 1};  // pixels up per jump phase: 15 in all

bool Held(uint32_t buttons, uint32_t mask) { return (buttons & mask) == mask; }

// J: the cells of his feet row; J': J and the cell to the right of it.
bool FeetHold(uint8_t code) { return RoomBoxCell(BOX_LEFT, BOX_FEET) == code || RoomBoxCell(BOX_RIGHT, BOX_FEET) == code; }
bool FeetOrAheadHold(uint8_t code) { return FeetHold(code) || RoomBoxCell(BOX_AHEAD, BOX_FEET) == code; }

uint32_t OneDirection(uint32_t buttons) {
  constexpr uint32_t kOrder[] = {BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT};
  for (uint32_t bit : kOrder) {
    if ((buttons & bit) != 0) return bit;
  }
  return buttons;
}

uint32_t DropDiagonals(uint32_t b) {
  if (Held(b, BTN_UP | BTN_RIGHT) && (FeetHold(TILE_LADDER_RIGHT) || FeetHold(TILE_ROPE))) b &= ~uint32_t(BTN_UP);
  if (Held(b, BTN_UP | BTN_LEFT) && FeetOrAheadHold(TILE_ROPE)) b &= ~uint32_t(BTN_UP);
  if (Held(b, BTN_DOWN | BTN_RIGHT) && FeetHold(TILE_ROPE)) b &= ~uint32_t(BTN_DOWN);
  if (Held(b, BTN_DOWN | BTN_LEFT) && FeetOrAheadHold(TILE_ROPE)) b &= ~uint32_t(BTN_DOWN);
  return b;
}

// What a jump starts from.
bool JumpFloor(uint8_t code) {
  uint8_t c = RoomTileClass(code);
  return c == TILE_CLASS_WALL || c == TILE_CLASS_LADDER_LEFT || c == TILE_CLASS_LADDER_RIGHT ||
         c == TILE_CLASS_BELT || c == TILE_CLASS_PLATFORM;
}

// The six cells of his rows in the two test columns (shifted right facing
// left) are all empty, or one of them lets him through.
bool RoomToRise(const GameRecord* rec) {
  int16_t first = rec->playerFacing == HERO_FACING_LEFT ? int16_t(BOX_RIGHT) : int16_t(BOX_LEFT);
  bool allEmpty = true, through = false;
  for (int16_t i = first; i <= first + BOX_RIGHT; i++) {
    for (int16_t j = BOX_HEAD; j <= BOX_FEET; j++) {
      uint8_t cell = RoomBoxCell(i, j);
      if (cell != TILE_EMPTY) allEmpty = false;
      if (cell > TILE_WALL_LAST) through = true;
    }
  }
  return allEmpty || through;
}

void Rise(GameRecord* rec) {
  if (rec->jumpPhase <= 0 || rec->jumpPhase > JUMP_PHASES) return;
  if (!RoomToRise(rec)) {
    rec->jumpPhase = 0;
    return;
  }
  rec->playerY = static_cast<int16_t>(rec->playerY - kRise[rec->jumpPhase]);
  if (rec->jumpPhase == 1) SfxPlay(SFX_JUMP);
  rec->jumpPhase = static_cast<int16_t>(rec->jumpPhase == JUMP_PHASES ? 0 : rec->jumpPhase + 1);
  RoomKeepHeroInside();  // a top edge he may not leave holds him below it
}
}  // namespace

uint32_t PlayerButtons() {
  GameRecord* rec = GameRec();
  uint32_t buttons = rec->buttonsNow;
  if (buttons == 0 && rec->climbKind == CLIMB_NONE && rec->onPole == 0) rec->playerFrame = HERO_FRAME_STAND;
  if (rec->climbKind >= CLIMB_LADDER) buttons = OneDirection(buttons);
  return DropDiagonals(buttons);
}

void PlayerJump(uint32_t buttons) {
  GameRecord* rec = GameRec();
  if (FeetHold(TILE_LADDER_LEFT) || FeetHold(TILE_LADDER_RIGHT)) {
    rec->jumpPhase = 0;
    return;
  }
  if (rec->jumpPhase == 0 && rec->fallCount == 0 && rec->onPole == 0 && rec->climbKind == CLIMB_NONE &&
      (buttons & BTN_JUMP) != 0 && (JumpFloor(RoomBoxCell(BOX_LEFT, BOX_GROUND)) || JumpFloor(RoomBoxCell(BOX_RIGHT, BOX_GROUND)))) {
    rec->jumpPhase = 1;
  }
  Rise(rec);
}
