// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a room: its background and the static tiles of its map.
#include "game/play/play.h"

namespace {
enum : int16_t {
  BACKGROUND_TILE = 32,      // background tiles are 32 x 32
  BACKGROUND_TILES = 5,      // 5 x 5 of them cover the play field
  IMG_BACKGROUND_BASE = 16,  // background b is ImageTable slot 16 + b
};
}  // namespace

// The size check lets a caller read width * rows bytes from the result without testing again.
// Sizes of zero or less are refused first, because a negative one cast to uint32_t would become
// huge.
const uint8_t* RoomImage(uint8_t slot, int16_t width, int16_t rows) {
  if (slot >= IMG_SLOTS || width <= 0 || rows <= 0) return nullptr;
  const auto* image = static_cast<const uint8_t*>(GameLink()->imageTable[slot]);
  if (image == nullptr || SysBlockSize(image) < uint32_t(width) * uint32_t(rows)) return nullptr;
  return image;
}

void RoomDrawBackground(uint8_t background) {
  // A number out of range leaves the frame as it was; nothing is cleared here.
  if (background < ROOM_BACKGROUND_FIRST || background > ROOM_BACKGROUND_LAST) return;
  const uint8_t* image = RoomImage(uint8_t(IMG_BACKGROUND_BASE + background), BACKGROUND_TILE, BACKGROUND_TILE);
  if (image == nullptr) return;
  for (int j = 0; j < BACKGROUND_TILES; j++) {
    for (int i = 0; i < BACKGROUND_TILES; i++) {
      DrawOpaque(image, BACKGROUND_TILE, BACKGROUND_TILE, GameLink()->screenPixels, int16_t(BACKGROUND_TILE * i),
                 int16_t(BACKGROUND_TILE * j));
    }
  }
}


void RoomDrawTiles(const uint8_t* map) {
  if (map == nullptr) return;
  const int16_t level = GameRec()->level;
  for (int r = 0; r < ROOM_ROWS; r++) {
    for (int c = 0; c < ROOM_COLUMNS; c++) {
      TileSource source = RoomTileSource(map[r * ROOM_COLUMNS + c], level);
      // Flames, water, spikes and belts have no static tile; RoomAnimate draws those cells.
      if (source.slot == TILE_NO_IMAGE) continue;
      // Rows are asked for only down to the end of this tile: tile 3 needs 4 * CELL_SIZE rows. An
      // image that is too short thus loses its last tiles and still supplies the earlier ones.
      const uint8_t* image = RoomImage(source.slot, CELL_SIZE, int16_t(CELL_SIZE * (source.tile + 1)));
      if (image == nullptr) continue;
      DrawSprite(image, CELL_SIZE, CELL_SIZE, int16_t(CELL_SIZE * source.tile), GameLink()->screenPixels,
                 int16_t(CELL_SIZE * c), int16_t(ROOM_TOP + CELL_SIZE * r));
    }
  }
}
