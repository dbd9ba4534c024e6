// Play: levels, rooms, the hero, enemies, items and the HUD.
#pragma once

#include <cstdint>

#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/formats/formats.h"
#include "game/record/record.h"
#include "game/sound/sound.h"

// Play-state words (playState).
enum : int16_t {
  PLAY_START = 1,
  PLAY_LOAD = 2,
  PLAY_INTRO = 3,
  PLAY_ENTER_ROOM = 4,
  PLAY_RUN = 5,
  PLAY_PAUSE = 7,
  PLAY_COMPLETE = 9,
  PLAY_DYING = 10,
  PLAY_RESUME_ROOM = 22,
  PLAY_MENU = 107,
  PLAY_RESUME_DYING = 210,
};

// The constants of one level.
struct LevelInfo {
  const char* name;
  int16_t width, height;          // rooms
  int16_t startColumn, startRow;  // first room
  int16_t startX, startY;         // hero's top-left corner, play-field pixels
  int16_t introSong;              // module header
};
enum : int16_t { LEVEL_COUNT = 5 };
const LevelInfo* LevelGet(int16_t level);  // levels 1..5; null for any other
// Loads the current level for PLAY_LOAD, PLAY_RESUME_ROOM or PLAY_RESUME_DYING
// and moves playState on to PLAY_INTRO, PLAY_ENTER_ROOM or PLAY_DYING.
void LevelLoad();

enum : int16_t {
  SCORE_SHOWN_MAX = 9999,
  KEY_SLOTS = 6,
  LIGHT_NONE = 0,         // lightKind
  LIGHT_TORCH = 1,
  LIGHT_LAMP = 2,
};

// HUD: the two bars around the room, drawn into the play field.
void HudDrawTop();       // keys and score; copies the bar into cleanBuffer and savedFrame
void HudDrawBottom();    // health, lives, light and weapon
