// SPDX-License-Identifier: GPL-3.0-or-later
// The per-frame animation pass over a room's flames, water, spikes and belts.
#include "game/play/play.h"

namespace {
enum : int16_t {
  IMG_HAZARDS = 43,          // 1285: 18 tiles of 5 x 5
  HAZARD_TILES = 18,
  WATER_FIRST_TILE = 5,
  SPIKES_FIRST_TILE = 10,
  BELT_FIRST_TILE = 14,      // belts run 14..17 right, 17..14 left
  BELT_LAST_TILE = 17,
  PHASES = 4,
  ANIM_TICKS = 8,
  FLAME_TILE_MASK = 3,
};

// The tile of an animated code in phase a; -1 for a code that does not animate.
int AnimatedTile(uint8_t code, int a, int animTick) {
  switch (code) {
    case TILE_FLAMES: return SysRandom(0) & FLAME_TILE_MASK;  // a fresh flame per cell and frame
    case TILE_WATER: return WATER_FIRST_TILE + a;
    case TILE_SPIKES: return SPIKES_FIRST_TILE + a;
    case TILE_BELT_RIGHT: return BELT_FIRST_TILE + animTick / 2;
    case TILE_BELT_LEFT: return BELT_LAST_TILE - animTick / 2;
    default: return -1;
  }
}

// One animated cell at frame position (x, y): the clean cell, its tile over
// it, and the result into savedFrame. Cells lie inside the room area, which
// every screen of at least 160 x 160 holds, so nothing needs clipping.
void DrawCell(const GameRecord* rec, const GameLinks* links, const uint8_t* tile, int x, int y) {
  uint8_t* screen = links->screenPixels + (rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x;
  const uint8_t* clean = links->cleanPixels + y * BUFFER_PITCH + x;
  uint8_t* saved = links->savedPixels + y * BUFFER_PITCH + x;
  for (int j = 0; j < CELL_SIZE; j++) {
    for (int i = 0; i < CELL_SIZE; i++) {
      uint8_t ink = tile != nullptr ? tile[j * CELL_SIZE + i] : INDEX_CLEAR;
      uint8_t pixel = ink != INDEX_CLEAR ? ink : clean[i];
      screen[i] = pixel;
      saved[i] = pixel;
    }
    screen += rec->screenPitch;
    clean += BUFFER_PITCH;
    saved += BUFFER_PITCH;
  }
}
}  // namespace

void RoomAnimate(const uint8_t* map) {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  const uint8_t* image = RoomImage(IMG_HAZARDS, CELL_SIZE, int16_t(CELL_SIZE * int(HAZARD_TILES)));
  int tick = rec->animTick & (ANIM_TICKS - 1);
  int phase = rec->cellPhase & (PHASES - 1);
  bool drawable = links->screenPixels != nullptr && links->cleanPixels != nullptr && links->savedPixels != nullptr &&
                  rec->screenPitch >= FRAME_SIZE && rec->screenRows >= FRAME_SIZE;
  for (int r = 0; map != nullptr && drawable && r < ROOM_ROWS; r++) {
    for (int c = 0; c < ROOM_COLUMNS; c++) {
      int a = (phase + tick / 2) & (PHASES - 1);
      int tile = AnimatedTile(map[r * ROOM_COLUMNS + c], a, tick);
      if (tile >= 0) {
        const uint8_t* ink = image != nullptr ? image + CELL_SIZE * CELL_SIZE * tile : nullptr;
        DrawCell(rec, links, ink, CELL_SIZE * c, ROOM_TOP + CELL_SIZE * r);
      }
      phase = (phase + 1) & (PHASES - 1);
    }
  }
  rec->cellPhase = int16_t(phase);
  rec->animTick = int16_t((tick + 1) & (ANIM_TICKS - 1));
}
