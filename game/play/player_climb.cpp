// SPDX-License-Identifier: GPL-3.0-or-later
// Climbing ladders and ropes, up and down, with the side-steps onto a
// ladder or rope half a hero to the right.
#include "game/play/play.h"

namespace {
enum : int16_t {
  SIDE_STEP = 5,          // pixels right onto a ladder or rope beside him
  HEAD_FREE_ABOVE = 225,  // a head cell above this (or empty) lets him climb
};

// What the rest of the step does after a climbing case.
enum Climbed : uint8_t { CLIMB_GO_ON, CLIMB_SKIP_WALK, CLIMB_SKIP_ALL };

bool Box(int16_t i, int16_t j, uint8_t code) { return RoomBoxCell(i, j) == code; }

bool HeadFree() {
  uint8_t head = RoomBoxCell(BOX_LEFT, BOX_HEAD);
  return head == TILE_EMPTY || head > HEAD_FREE_ABOVE;
}

int16_t Snapped(int16_t x) { return static_cast<int16_t>(CELL_SIZE * (x / CELL_SIZE)); }

int16_t FrameStep(int16_t frame, int16_t delta, int16_t first, int16_t last) {
  int16_t f = static_cast<int16_t>(frame + delta);
  if (delta < 0 && f < first) return last;
  if (delta > 0 && f > last) return first;
  return f;
}

// One pixel up or down on a ladder or rope, standing at x. Held by it he
// is not falling: a ladder or rope caught in a fall ends the fall.
void ClimbStep(GameRecord* rec, int16_t kind, int16_t x, int16_t dy) {
  rec->climbKind = kind;
  rec->fallCount = 0;
  rec->playerX = x;
  rec->playerY = static_cast<int16_t>(rec->playerY + dy);
  if (kind == CLIMB_LADDER) {
    rec->playerFrame = FrameStep(rec->playerFrame, dy, HERO_FRAME_LADDER_FIRST, HERO_FRAME_LADDER_LAST);
  } else {
    rec->playerFrame = FrameStep(rec->playerFrame, dy, HERO_FRAME_ROPE_FIRST, HERO_FRAME_ROPE_LAST);
  }
}

void LetGo(GameRecord* rec) {
  if (rec->climbKind == CLIMB_NONE) return;
  rec->climbKind = CLIMB_NONE;
  rec->playerFrame = HERO_FRAME_STAND;
}

// A side-step of 5 pixels onto what lies right of him; he climbs when his
// head is free there, and keeps the 5 pixels when it is not.
bool SideStep(GameRecord* rec, int16_t kind) {
  rec->playerX = static_cast<int16_t>(rec->playerX + SIDE_STEP);
  if (!HeadFree()) return false;
  ClimbStep(rec, kind, Snapped(rec->playerX), -1);
  return true;
}

Climbed Up(GameRecord* rec) {
  int16_t x = Snapped(rec->playerX);
  if (Box(BOX_LEFT, BOX_FEET, TILE_LADDER_LEFT) && HeadFree()) {
    ClimbStep(rec, CLIMB_LADDER, x, -1);
  } else if (Box(BOX_RIGHT, BOX_GROUND, TILE_LADDER_LEFT) || Box(BOX_RIGHT, BOX_FEET, TILE_LADDER_LEFT)) {
    if (SideStep(rec, CLIMB_LADDER)) return CLIMB_SKIP_ALL;
  } else if ((Box(BOX_LEFT, BOX_GROUND, TILE_ROPE) || Box(BOX_LEFT, BOX_FEET, TILE_ROPE)) && HeadFree()) {
    ClimbStep(rec, CLIMB_ROPE, x, -1);
  } else if (Box(BOX_RIGHT, BOX_GROUND, TILE_ROPE) || Box(BOX_RIGHT, BOX_FEET, TILE_ROPE) || Box(BOX_AHEAD, BOX_GROUND, TILE_ROPE) || Box(BOX_AHEAD, BOX_FEET, TILE_ROPE)) {
    SideStep(rec, CLIMB_ROPE);
  } else {
    LetGo(rec);
  }
  return CLIMB_GO_ON;
}

Climbed Down(GameRecord* rec) {
  int16_t x = Snapped(rec->playerX);
  int16_t right = Snapped(static_cast<int16_t>(rec->playerX + SIDE_STEP));
  if (Box(BOX_LEFT, BOX_BELOW, TILE_LADDER_LEFT) || Box(BOX_LEFT, BOX_GROUND, TILE_LADDER_LEFT)) {
    ClimbStep(rec, CLIMB_LADDER, x, 1);
    return CLIMB_SKIP_WALK;
  }
  if (Box(BOX_RIGHT, BOX_BELOW, TILE_LADDER_LEFT) || Box(BOX_RIGHT, BOX_GROUND, TILE_LADDER_LEFT)) {
    ClimbStep(rec, CLIMB_LADDER, right, 1);
    return CLIMB_SKIP_WALK;
  }
  // a rope in the row below him needs the rope to reach his own standing row
  if (Box(BOX_LEFT, BOX_BELOW, TILE_ROPE) || Box(BOX_LEFT, BOX_GROUND, TILE_ROPE)) {
    if (!Box(BOX_LEFT, BOX_GROUND, TILE_ROPE)) return CLIMB_SKIP_WALK;
    ClimbStep(rec, CLIMB_ROPE, x, 1);
  } else if (Box(BOX_RIGHT, BOX_BELOW, TILE_ROPE) || Box(BOX_RIGHT, BOX_GROUND, TILE_ROPE) || Box(BOX_AHEAD, BOX_BELOW, TILE_ROPE) || Box(BOX_AHEAD, BOX_GROUND, TILE_ROPE)) {
    if (!Box(BOX_RIGHT, BOX_GROUND, TILE_ROPE) && !Box(BOX_AHEAD, BOX_GROUND, TILE_ROPE)) return CLIMB_SKIP_WALK;
    ClimbStep(rec, CLIMB_ROPE, right, 1);
  } else {
    LetGo(rec);
  }
  return CLIMB_GO_ON;
}
}  // namespace

bool PlayerClimb(uint32_t buttons) {
  GameRecord* rec = GameRec();
  if (rec->jumpPhase != 0) return true;
  if ((buttons & BTN_UP) != 0 && Up(rec) == CLIMB_SKIP_ALL) return false;
  if ((buttons & BTN_DOWN) != 0 && Down(rec) == CLIMB_SKIP_WALK) return false;
  return true;
}
