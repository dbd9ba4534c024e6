// SPDX-License-Identifier: GPL-3.0-or-later
// The ending story: QUIB catches up with GROMP outside his dungeon, the
// handheld smoulders, both burn, and the closing picture leads to the table.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
// The scene is played over the picture the intro's scene used, wiped in
// when play hands over; the music that plays goes on.
constexpr ResourceId kScenePicture = 1025;
constexpr ResourceId kTablePicture = 1035;   // the hiscore table's background
constexpr ResourceId kHeroImage = 1500;      // 10 x 15 frames
constexpr ResourceId kVillainImage = 1515;   // 30 x 30 frames
constexpr ResourceId kRemainsImage = 1600;   // 29 x 14
constexpr ResourceId kSmallFlameImage = 1610;    // 13 x 16, rows 0 and 16
constexpr ResourceId kHeroFlame = 1620;      // 23 x 12, rows 0 and 24
constexpr ResourceId kClosingImage = 1055;   // 86 x 65

constexpr uint32_t kSetUpEnd = 50;
constexpr uint32_t kClosingFrom = 7400;      // after it the closing picture shows
constexpr uint32_t kSceneEnd = 8100;         // after it the table follows
constexpr uint32_t kFlickerBit = 4;          // bit 2 of the clock: the flames' frame

enum : int16_t {
  HERO_W = 10,
  HERO_H = 15,
  HERO_START_Y = 105,
  HERO_FRAME_ROWS = 15,
  HERO_WALK_STEP = 30,        // walking frames 0, 2, 4, 6
  HERO_WALK_FRAMES = 4,
  HERO_SINK_ROW = 255,
  HERO_SINK_LIMIT = 116,
  HERO_ERASE_DX = -4,         // the hero is erased 18 x 15 from x - 4
  HERO_ERASE_W = 18,
  HERO_SINK_ERASE_DY = -2,    // and 18 x 19 from (x - 4, y - 2) while he sinks
  HERO_SINK_ERASE_H = 19,
  VILLAIN_ERASE_DX = -2,      // the villain 34 x 30 from x - 2
  VILLAIN_ERASE_W = 34,
  VILLAIN_W = 30,
  VILLAIN_H = 30,
  VILLAIN_START_Y = 90,
  VILLAIN_STAND_ROW = 120,
  VILLAIN_CYCLE_FRAMES = 4,
  REMAINS_W = 29,
  REMAINS_H = 14,
  REMAINS_DX = 2,
  REMAINS_DY = 16,
  FLAME_W = 23,               // the hero's flame
  FLAME_H = 12,
  FLAME_DX = 10,
  FLAME_DY = 2,
  FLAME_SECOND_ROW = 24,
  SMALL_FLAME_W = 13,
  SMALL_FLAME_H = 16,
  SMALL_FLAME_SECOND_ROW = 16,
  CLOSING_W = 86,
  CLOSING_H = 65,
  CLOSING_X = 35,
  CLOSING_Y = 53,
  FLICKER_ON = 2,             // overlayFrame while bit 2 of the clock is set
  FLICKER_OFF = 0,
};

constexpr SceneWalk kVillainWalk = {{301, 799}, -150, true, 110, VILLAIN_START_Y, true};
constexpr SceneSpan kVillainStands = {901, 5199};
constexpr SceneSpan kVillainRemains = {5701, 7199};

constexpr SceneWalk kHeroWalk = {{1201, 4999}, -600, true, 100, HERO_START_Y, false};
constexpr SceneSpan kHeroBurns = {5000, 5199};
constexpr SceneSpan kHeroFlameOut = {5201, 5299};
constexpr SceneSpan kHeroSinks = {7051, 7149};

struct Pose {
  SceneSpan span;
  int16_t firstRow;
};
constexpr Pose kHeroPoses[] = {
    {{6801, 6809}, 195}, {{6811, 6819}, 210}, {{6821, 6829}, 225}, {{6831, 6839}, 240}, {{6841, 6849}, 255},
};

// Small flames, drawn without erasing, at an offset from the villain or the hero.
enum FlameStyle : uint8_t {
  FLAME_FIRST_MIRRORED_ON,    // row 0, mirrored while the flicker is on
  FLAME_ALTERNATING,          // row 16 mirrored when off, row 0 plain when on
  FLAME_FIRST,                // row 0
  FLAME_SECOND,               // row 16
  FLAME_FIRST_MIRRORED,       // row 0 mirrored
};
struct SmallFlame {
  SceneSpan span;
  bool onHero;                // else on the villain
  int16_t dx, dy;
  FlameStyle style;
};
constexpr SmallFlame kSmallFlames[] = {
    {{5001, 5999}, false, 5, 15, FLAME_FIRST_MIRRORED_ON},
    {{5101, 5799}, false, 13, 15, FLAME_ALTERNATING},
    {{5201, 5899}, false, 11, 2, FLAME_ALTERNATING},
    {{6751, 6769}, true, -2, 0, FLAME_FIRST},
    {{6771, 6779}, true, -2, 0, FLAME_SECOND},
    {{6781, 6799}, true, -2, 0, FLAME_FIRST_MIRRORED},
};

SceneActor Hero(GameRecord* rec) {
  return SceneActor{kHeroImage, HERO_W, HERO_H, HERO_ERASE_DX, 0, HERO_ERASE_W, HERO_H,
                    &rec->playerX, &rec->playerY, &rec->playerFrame};
}

SceneActor SinkingHero(GameRecord* rec) {
  return SceneActor{kHeroImage, HERO_W, HERO_H, HERO_ERASE_DX, HERO_SINK_ERASE_DY, HERO_ERASE_W, HERO_SINK_ERASE_H,
                    &rec->playerX, &rec->playerY, &rec->playerFrame};
}

SceneActor Villain(GameRecord* rec) {
  return SceneActor{kVillainImage, VILLAIN_W, VILLAIN_H, VILLAIN_ERASE_DX, 0, VILLAIN_ERASE_W, VILLAIN_H,
                    &rec->villainX, &rec->villainY, &rec->villainFrame};
}

void DrawVillainStanding(GameRecord* rec) {
  ScreenDrawFrame(kVillainImage, VILLAIN_W, VILLAIN_H, VILLAIN_STAND_ROW, rec->villainX, rec->villainY, false);
}

void SceneVillain(GameRecord* rec, uint32_t t, uint32_t c) {
  SceneActor villain = Villain(rec);
  if (ScreenWithin(kVillainWalk.span, t)) {
    int16_t x = ScreenWalkX(kVillainWalk, t);
    int16_t row = x == kVillainWalk.limit ? int16_t{0}
                                          : static_cast<int16_t>(VILLAIN_H * ((c / 8) % VILLAIN_CYCLE_FRAMES));
    ScreenActorDraw(villain, x, kVillainWalk.y, row, kVillainWalk.mirrored);
  } else if (ScreenWithin(kVillainStands, t)) {
    ScreenActorDraw(villain, *villain.x, *villain.y, VILLAIN_STAND_ROW, false);
  } else if (ScreenWithin(kVillainRemains, t)) {
    ScreenErase(rec->villainX, rec->villainY, VILLAIN_W, VILLAIN_H);
    ScreenDrawFrame(kRemainsImage, REMAINS_W, REMAINS_H, 0, static_cast<int16_t>(rec->villainX + REMAINS_DX),
                    static_cast<int16_t>(rec->villainY + REMAINS_DY), false);
  }
}

void SceneHero(GameRecord* rec, uint32_t t, uint32_t c) {
  SceneActor hero = Hero(rec);
  int16_t flameX = static_cast<int16_t>(rec->playerX + FLAME_DX);
  int16_t flameY = static_cast<int16_t>(rec->playerY + FLAME_DY);
  if (ScreenWithin(kHeroWalk.span, t)) {
    int16_t x = ScreenWalkX(kHeroWalk, t);
    int16_t row = x == kHeroWalk.limit ? int16_t{0}
                                       : static_cast<int16_t>(HERO_WALK_STEP * ((c / 8) % HERO_WALK_FRAMES));
    ScreenActorDraw(hero, x, kHeroWalk.y, row, kHeroWalk.mirrored);
  } else if (ScreenWithin(kHeroBurns, t)) {
    ScreenErase(flameX, flameY, FLAME_W, FLAME_H);
    DrawVillainStanding(rec);
    int16_t row = rec->overlayFrame == FLICKER_ON ? int16_t{FLAME_SECOND_ROW} : int16_t{0};
    ScreenDrawFrame(kHeroFlame, FLAME_W, FLAME_H, row, flameX, flameY, false);
  } else if (ScreenWithin(kHeroFlameOut, t)) {
    ScreenErase(flameX, flameY, FLAME_W, FLAME_H);
    DrawVillainStanding(rec);
  } else if (ScreenWithin(kHeroSinks, t)) {
    SceneActor sinking = SinkingHero(rec);
    int16_t y = rec->playerY < HERO_SINK_LIMIT ? static_cast<int16_t>(rec->playerY + 1) : rec->playerY;
    ScreenActorDraw(sinking, rec->playerX, y, HERO_SINK_ROW, false);
  } else {
    for (const Pose& pose : kHeroPoses) {
      if (ScreenWithin(pose.span, t)) ScreenActorDraw(hero, rec->playerX, rec->playerY, pose.firstRow, false);
    }
  }
}

void SceneFlames(GameRecord* rec, uint32_t t) {
  bool on = rec->overlayFrame == FLICKER_ON;
  bool off = rec->overlayFrame == FLICKER_OFF;
  for (const SmallFlame& flame : kSmallFlames) {
    if (!ScreenWithin(flame.span, t)) continue;
    int16_t x = static_cast<int16_t>((flame.onHero ? rec->playerX : rec->villainX) + flame.dx);
    int16_t y = static_cast<int16_t>((flame.onHero ? rec->playerY : rec->villainY) + flame.dy);
    switch (flame.style) {
      case FLAME_FIRST_MIRRORED_ON:
        ScreenDrawFrame(kSmallFlameImage, SMALL_FLAME_W, SMALL_FLAME_H, 0, x, y, on);
        break;
      case FLAME_ALTERNATING:
        if (off) ScreenDrawFrame(kSmallFlameImage, SMALL_FLAME_W, SMALL_FLAME_H, SMALL_FLAME_SECOND_ROW, x, y, true);
        else if (on) ScreenDrawFrame(kSmallFlameImage, SMALL_FLAME_W, SMALL_FLAME_H, 0, x, y, false);
        break;
      case FLAME_FIRST:
        ScreenDrawFrame(kSmallFlameImage, SMALL_FLAME_W, SMALL_FLAME_H, 0, x, y, false);
        break;
      case FLAME_SECOND:
        ScreenDrawFrame(kSmallFlameImage, SMALL_FLAME_W, SMALL_FLAME_H, SMALL_FLAME_SECOND_ROW, x, y, false);
        break;
      case FLAME_FIRST_MIRRORED:
        ScreenDrawFrame(kSmallFlameImage, SMALL_FLAME_W, SMALL_FLAME_H, 0, x, y, true);
        break;
    }
  }
}

void Scene(GameRecord* rec) {
  uint32_t c = SysGetTime();
  uint32_t t = c - rec->popupStart;
  if (t < kSetUpEnd) {
    rec->playerX = 0;
    rec->playerY = HERO_START_Y;
    rec->villainX = 0;
    rec->villainY = VILLAIN_START_Y;
    rec->playerFrame = 0;
    rec->villainFrame = 0;
  }
  int count = 0;
  const StoryLine* lines = ScreenEndingLines(&count);
  ScreenDrawSubtitles(lines, count, t);
  SceneVillain(rec, t, c);
  SceneHero(rec, t, c);
  SceneFlames(rec, t);
  if (t > kClosingFrom) {
    ScreenDrawFrame(kClosingImage, CLOSING_W, CLOSING_H, 0, CLOSING_X, CLOSING_Y, false);
  }
  if (t > kSceneEnd) {
    rec->endingState = ENDING_OFF;
    rec->hiscoreState = HISCORE_GAME_OVER;
    ScreenUnpackPicture(kTablePicture);
  }
  rec->overlayFrame = (c & kFlickerBit) != 0 ? int16_t{FLICKER_ON} : int16_t{FLICKER_OFF};
  DrawShowFrame();
}
}  // namespace

void ScreenEnding() {
  GameRecord* rec = GameRec();
  switch (rec->endingState) {
    case ENDING_OPEN: {
      // the scene needs the same picture on the screen and in cleanBuffer
      GameLinks* links = GameLink();
      ScreenUnpackPicture(kScenePicture);
      DrawStartColumnWipe(links->screenPixels, links->cleanPixels);
      rec->endingState = ENDING_STAMP;
      break;
    }
    case ENDING_STAMP:
      rec->popupStart = SysGetTime();
      rec->endingState = ENDING_SCENE;
      break;
    case ENDING_SCENE:
      Scene(rec);
      break;
    default:
      // a word no state of this page uses (a record from elsewhere): the
      // table is shown, without placing a score no game has made
      rec->endingState = ENDING_OFF;
      rec->hiscoreState = HISCORE_REQUESTED;
      ScreenUnpackPicture(kTablePicture);
      break;
  }
}
