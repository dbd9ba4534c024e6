// SPDX-License-Identifier: GPL-3.0-or-later
// The completion screen: the bonus, once per completion, the rippling
// title, the level's tallies, and the next level on a press.
#include <climits>

#include "game/play/play.h"

namespace {
constexpr uint16_t kCompleteSong = 6000;

enum : int16_t {
  BACKDROP = 32,
  BACKDROP_TILES = 5,        // 5 x 5 tiles cover the frame
  BORDER_TOP = 0,
  BORDER_BOTTOM = 155,
  TITLE_X = 45,
  TITLE_Y = 10,
  SUBTITLE_X = 10,
  SUBTITLE_Y = 29,
  SUBTITLE_SHADE = 158,      // added to waveTick for "COMPLETED"
  NUMBER_TEXT = 7,
};

struct Tally {
  const char* label;         // at x 0
  int16_t y;
  int16_t numberX;
  int16_t GameRecord::*value;
};
constexpr Tally kTallies[] = {
    {"?BONUS:", 52, 100, &GameRecord::treasureCount},
    {"?ROOMS:", 66, 110, &GameRecord::roomCount},
    {"?SECRETS:", 80, 120, &GameRecord::secretCount},
    {"?ENEMIES:", 94, 128, &GameRecord::killCount},
    {"?LIVES:", 122, 88, &GameRecord::lives},
    {"?SCORE:", 136, 93, &GameRecord::score},
};

int16_t Held(int32_t value) {
  return static_cast<int16_t>(value > SHRT_MAX ? SHRT_MAX : value < SHRT_MIN ? SHRT_MIN : value);
}

void DrawBackdrop(ResourceId backdrop, int16_t tileSet) {
  const uint8_t* image = PlayImage(backdrop, BACKDROP, BACKDROP);
  for (int16_t j = 0; j < BACKDROP_TILES && image != nullptr; j++) {
    for (int16_t i = 0; i < BACKDROP_TILES; i++) {
      DrawSprite(image, BACKDROP, BACKDROP, 0, GameLink()->screenPixels, int16_t(BACKDROP * i), int16_t(BACKDROP * j));
    }
  }
  LevelDrawBorder(tileSet, BORDER_TOP);
  LevelDrawBorder(tileSet, BORDER_BOTTOM);
}

void DrawTallies(const GameRecord* rec) {
  uint8_t* screen = GameLink()->screenPixels;
  for (const Tally& t : kTallies) {
    char number[NUMBER_TEXT];
    SysFormatInt(number, rec->*t.value);
    DrawBigText(t.label, screen, 0, t.y);
    DrawBigText(number, screen, t.numberX, t.y);
  }
}
}  // namespace

int32_t LevelBonus(int16_t treasures, int16_t rooms, int16_t secrets, int16_t kills) {
  return 3 * (int32_t(treasures) + rooms) + 5 * (int32_t(kills) + 2 * int32_t(secrets));
}

// Phase 1 is set only by LevelLoad; a restart of the program during the
// screen resumes with phase 11, which draws it again without a bonus.
void LevelCompleteDraw(ResourceId backdrop, int16_t tileSet) {
  GameRecord* rec = GameRec();
  if (rec->completePhase == COMPLETE_FRESH || rec->completePhase == COMPLETE_RESUMED) {
    DrawBackdrop(backdrop, tileSet);
    if (rec->completePhase == COMPLETE_FRESH) {
      // at most what the HUD shows: after the last level no room entry caps it before the hiscore table
      int32_t score = rec->score + LevelBonus(rec->treasureCount, rec->roomCount, rec->secretCount, rec->killCount);
      rec->score = Held(score > SCORE_SHOWN_MAX ? SCORE_SHOWN_MAX : score);
      rec->lives = Held(int32_t(rec->lives) + 1);
    }
    ModLoad(kCompleteSong);
    ModPlay();
    rec->completePhase = COMPLETE_BONUS;
  }
  if (rec->waveTick < 0 || rec->waveTick >= WAVE_TICKS) rec->waveTick = 0;
  uint8_t* screen = GameLink()->screenPixels;
  DrawBigTextShaded("LEVEL", screen, TITLE_X, TITLE_Y, static_cast<uint8_t>(rec->waveTick));
  DrawBigTextShaded("COMPLETED", screen, SUBTITLE_X, SUBTITLE_Y, static_cast<uint8_t>(rec->waveTick + SUBTITLE_SHADE));
  if (rec->completePhase == COMPLETE_BONUS) {
    rec->completePhase = COMPLETE_SHOWN;
    DrawTallies(rec);
    DrawCutPastFrame(screen);  // the widest score and kill counts end a column or two past the frame
  }
  if (PlayNewPress()) {
    rec->playState = PLAY_LOAD;
    rec->level = static_cast<int16_t>(rec->level + 1);
  }
  rec->waveTick = static_cast<int16_t>(rec->waveTick + 1 >= WAVE_TICKS ? 0 : rec->waveTick + 1);
}
