// SPDX-License-Identifier: GPL-3.0-or-later
// The level intro: "ENTERING" and the level's name over a band of its
// backdrop scrolling upward, with the palm device blinking.
#include "game/play/play.h"

namespace {
constexpr LevelScreens kScreens[LEVEL_COUNT] = {
    {1110, 1110, 0, "ROCKY", 40, "ROADS", 40},
    {1120, 1120, 2, "FUNKY", 40, "FOREST", 36},
    {1140, 1130, 8, "SPOOKY", 31, "CASTLE", 37},
    {1160, 1160, 9, "SHINY", 40, "METAL", 39},
    {1170, 1170, 13, "WHACKY", 27, "MOSAIC", 31},
};
constexpr ResourceId kPalmDevice = 1505;
constexpr ResourceId kPalmScreen = 1510;

enum : int16_t {
  BACKDROP = 32,             // backdrop tiles are 32 x 32
  BAND_TOP = 48,             // two rows of backdrop tiles, 48..111
  BAND_ROWS = 2,
  BORDER_TOP = 48,
  BORDER_BOTTOM = 107,
  BORDER_STEP = 10,          // tile 3, then tile 4 five pixels on
  BORDER_TILE_FIRST = 3,
  BORDER_TILE_SECOND = 4,
  ENTERING_X = 20,
  ENTERING_Y = 59,
  FIRST_WORD_Y = 74,
  SECOND_WORD_Y = 88,
  DEVICE_X = 127,
  DEVICE_Y = 92,
  DEVICE_W = 18,
  DEVICE_H = 21,
  DEVICE_FRAMES = 3,
  DEVICE_LIT = 24,           // the device's third frame from overlayFrame 24 on
  SCREEN_X = 115,
  SCREEN_Y = 113,
  SCREEN_W = 45,
  SCREEN_H = 16,
  SCREEN_FRAMES = 2,
  SCREEN_LIT = 16,           // the screen's second frame from 16 on
};

void DrawBand(const uint8_t* backdrop, int16_t s) {
  uint8_t* screen = GameLink()->screenPixels;
  for (int16_t band = 0; band < BAND_ROWS; band++) {
    int16_t y0 = static_cast<int16_t>(BAND_TOP + BACKDROP * band);
    for (int16_t x = 0; x < FRAME_SIZE; x = static_cast<int16_t>(x + BACKDROP)) {
      DrawOpaque(backdrop + BACKDROP * s, BACKDROP, static_cast<int16_t>(BACKDROP - s), screen, x, y0);
      if (s > 0) DrawOpaque(backdrop, BACKDROP, s, screen, x, static_cast<int16_t>(y0 + BACKDROP - s));
    }
  }
}
}  // namespace

const LevelScreens* LevelScreensGet(int16_t level) {
  return level >= 1 && level <= LEVEL_COUNT ? &kScreens[level - 1] : nullptr;
}

// A border of tiles 3 and 4 of a tile set along row y, across the frame.
void LevelDrawBorder(int16_t tileSet, int16_t y) {
  for (int16_t x = 0; x < FRAME_SIZE; x = static_cast<int16_t>(x + BORDER_STEP)) {
    PlayDrawTile(tileSet, BORDER_TILE_FIRST, x, y);
    PlayDrawTile(tileSet, BORDER_TILE_SECOND, static_cast<int16_t>(x + CELL_SIZE), y);
  }
}

void LevelIntroDraw(ResourceId backdrop, int16_t tileSet) {
  GameRecord* rec = GameRec();
  uint8_t* screen = GameLink()->screenPixels;
  if (rec->overlayFrame < 0 || rec->overlayFrame >= INTRO_FRAMES) rec->overlayFrame = 0;
  const int16_t s = rec->overlayFrame;
  const uint8_t* image = PlayImage(backdrop, BACKDROP, BACKDROP);
  if (image != nullptr) DrawBand(image, s);
  LevelDrawBorder(tileSet, BORDER_TOP);
  LevelDrawBorder(tileSet, BORDER_BOTTOM);
  DrawBigText("ENTERING", screen, ENTERING_X, ENTERING_Y);
  const LevelScreens* words = LevelScreensGet(rec->level);
  if (words != nullptr) {
    DrawBigText(words->firstWord, screen, words->firstX, FIRST_WORD_Y);
    DrawBigText(words->secondWord, screen, words->secondX, SECOND_WORD_Y);
  }
  const uint8_t* device = PlayImage(kPalmDevice, DEVICE_W, DEVICE_H * DEVICE_FRAMES);
  const uint8_t* palm = PlayImage(kPalmScreen, SCREEN_W, SCREEN_H * SCREEN_FRAMES);
  if (device != nullptr) {
    DrawSprite(device, DEVICE_W, DEVICE_H, s < DEVICE_LIT ? 0 : int16_t(2 * DEVICE_H), screen, DEVICE_X, DEVICE_Y);
  }
  if (palm != nullptr) DrawSprite(palm, SCREEN_W, SCREEN_H, s < SCREEN_LIT ? 0 : SCREEN_H, screen, SCREEN_X, SCREEN_Y);
  rec->overlayFrame = static_cast<int16_t>((s + 1) % INTRO_FRAMES);
}
