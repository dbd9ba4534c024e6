// SPDX-License-Identifier: GPL-3.0-or-later
// The intro story: four pictures with their pauses, then the scene in which
// GROMP takes QUIB's handheld, then a wipe to the main menu.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
constexpr ResourceId kFirstPicture = 1020;
constexpr ResourceId kSecondPicture = 1790;
constexpr ResourceId kThirdPicture = 1900;
constexpr ResourceId kScenePicture = 1025;
constexpr ResourceId kHeroImage = 1500;     // 10 x 15 frames
constexpr ResourceId kVillainImage = 1515;  // 30 x 30 frames
constexpr uint16_t kFirstSong = 6800;       // over the first picture
constexpr uint16_t kStorySong = 6100;       // from the second picture into the menu

constexpr uint32_t kFirstPauseSeconds = 3;  // a pause lasts more than this
constexpr uint32_t kLaterPauseSeconds = 2;

// Scene times, hundredths since the scene began.
constexpr uint32_t kSetUpEnd = 50;          // before it the actors take their places
constexpr uint32_t kSceneEnd = 8300;        // after it the scene ends

enum : int16_t {
  HERO_W = 10,
  HERO_H = 15,
  HERO_START_X = 25,
  HERO_START_Y = 78,
  HERO_PLAY_ROW = 315,      // playing: 315 and 330 alternate
  HERO_FRAME_ROWS = 15,
  HERO_WALK_ROW = 285,      // walking: 285 and 300 alternate; 285 standing
  VILLAIN_W = 30,
  VILLAIN_H = 30,
  VILLAIN_START_X = 0,
  VILLAIN_START_Y = 101,
  VILLAIN_DOOR_X = 130,     // where he stands in his dungeon's door
  VILLAIN_DOOR_Y = 62,
  VILLAIN_REST_ROW = 0,
  VILLAIN_CYCLE_FRAMES = 4, // walking frames 0..3
};

constexpr uint32_t kHeroPlaying = 5974;     // up to this, at his handheld
constexpr SceneSpan kHeroGone = {6850, 0xFFFFFFFFu};
constexpr SceneSpan kVillainAway = {2101, 2199};  // not drawn; moves to his door
constexpr SceneSpan kVillainGone = {6551, 6649};

struct Pose {
  SceneSpan span;
  int16_t firstRow;
};
constexpr Pose kHeroPoses[] = {
    {{5975, 5999}, 195},  // startled
    {{6001, 6024}, 270},
    {{6026, 6049}, 285},
};
constexpr Pose kVillainPoses[] = {
    {{2001, 2099}, 180},
    {{2201, 2299}, 150},
    {{2501, 2799}, 0},
    {{5976, 5999}, 30},
    {{6451, 6549}, 180},
};

constexpr SceneWalk kHeroWalk = {{6501, 6849}, -3225, true, 140, HERO_START_Y, false};
constexpr SceneWalk kVillainWalks[] = {
    {{1501, 1999}, -750, true, 110, VILLAIN_START_Y, true},   // in from the left
    {{2301, 2499}, 1280, false, 40, VILLAIN_DOOR_Y, false},   // out of his door towards QUIB
    {{6001, 6449}, -2960, true, 130, VILLAIN_DOOR_Y, true},   // back to his door
};

constexpr uint32_t kBlinkBit = 8;  // bit 3 of the clock: walking and playing frames

SceneActor Hero(GameRecord* rec) {
  return SceneActor{kHeroImage, HERO_W, HERO_H, 0, 0, HERO_W, HERO_H, &rec->playerX, &rec->playerY,
                    &rec->playerFrame};
}

SceneActor Villain(GameRecord* rec) {
  return SceneActor{kVillainImage, VILLAIN_W, VILLAIN_H, 0, 0, VILLAIN_W, VILLAIN_H, &rec->villainX,
                    &rec->villainY, &rec->villainFrame};
}

int16_t Alternate(int16_t firstRow, uint32_t c) {
  return static_cast<int16_t>(firstRow + ((c & kBlinkBit) != 0 ? HERO_FRAME_ROWS : 0));
}

void SceneHero(GameRecord* rec, uint32_t t, uint32_t c) {
  SceneActor hero = Hero(rec);
  if (t <= kHeroPlaying) {
    ScreenActorDraw(hero, HERO_START_X, HERO_START_Y, Alternate(HERO_PLAY_ROW, c), false);
    return;
  }
  for (const Pose& pose : kHeroPoses) {
    if (ScreenWithin(pose.span, t)) {
      ScreenActorDraw(hero, *hero.x, *hero.y, pose.firstRow, false);
      return;
    }
  }
  if (ScreenWithin(kHeroWalk.span, t)) {
    int16_t x = ScreenWalkX(kHeroWalk, t);
    int16_t row = x == kHeroWalk.limit ? int16_t{HERO_WALK_ROW} : Alternate(HERO_WALK_ROW, c);
    ScreenActorDraw(hero, x, kHeroWalk.y, row, kHeroWalk.mirrored);
    return;
  }
  if (ScreenWithin(kHeroGone, t)) ScreenActorErase(hero);
}

int16_t VillainCycle(uint32_t c) { return static_cast<int16_t>(VILLAIN_H * ((c / 8) % VILLAIN_CYCLE_FRAMES)); }

void SceneVillain(GameRecord* rec, uint32_t t, uint32_t c) {
  SceneActor villain = Villain(rec);
  for (const SceneWalk& walk : kVillainWalks) {
    if (ScreenWithin(walk.span, t)) {
      int16_t x = ScreenWalkX(walk, t);
      int16_t row = x == walk.limit ? static_cast<int16_t>(VILLAIN_REST_ROW) : VillainCycle(c);
      ScreenActorDraw(villain, x, walk.y, row, walk.mirrored);
      return;
    }
  }
  for (const Pose& pose : kVillainPoses) {
    if (ScreenWithin(pose.span, t)) {
      ScreenActorDraw(villain, *villain.x, *villain.y, pose.firstRow, false);
      return;
    }
  }
  if (ScreenWithin(kVillainAway, t)) {
    ScreenActorErase(villain);
    rec->villainX = VILLAIN_DOOR_X;
    rec->villainY = VILLAIN_DOOR_Y;
  } else if (ScreenWithin(kVillainGone, t)) {
    ScreenActorErase(villain);
  }
}

bool Skipped(const GameRecord* rec) { return rec->buttonsNow != 0 || rec->stylusDown != 0; }

void ToMenu(GameRecord* rec) {
  rec->introState = INTRO_OFF;
  rec->menuState = MENU_ENTER;
}

// A picture into cleanBuffer, wiped onto the screen.
void ShowPicture(ResourceId picture, bool rows) {
  GameLinks* links = GameLink();
  ScreenUnpackPicture(picture);
  if (rows) DrawStartRowWipe(links->screenPixels, links->cleanPixels);
  else DrawStartColumnWipe(links->screenPixels, links->cleanPixels);
}

// A pause: a skip leaves for the menu, its end moves on to next.
void Pause(GameRecord* rec, uint32_t seconds, int16_t next) {
  if (Skipped(rec)) {
    ToMenu(rec);
    return;
  }
  if (ScreenSecondsSince(rec->timeMark) > seconds) rec->introState = next;
}

void Scene(GameRecord* rec) {
  uint32_t c = SysGetTime();
  uint32_t t = c - rec->popupStart;
  if (t < kSetUpEnd) {
    rec->playerX = HERO_START_X;
    rec->playerY = HERO_START_Y;
    rec->villainX = VILLAIN_START_X;
    rec->villainY = VILLAIN_START_Y;
    rec->playerFrame = 0;
    rec->villainFrame = 0;
  }
  int count = 0;
  const StoryLine* lines = ScreenIntroLines(&count);
  ScreenDrawSubtitles(lines, count, t);
  SceneHero(rec, t, c);
  SceneVillain(rec, t, c);
  if (t > kSceneEnd || Skipped(rec)) {
    ToMenu(rec);
    DrawStartRowWipe(GameLink()->screenPixels, nullptr);
  }
  DrawShowFrame();
}
}  // namespace

void ScreenIntro() {
  GameRecord* rec = GameRec();
  switch (rec->introState) {
    case INTRO_FIRST_PICTURE:
      ShowPicture(kFirstPicture, false);
      ScreenPlaySong(kFirstSong);
      rec->introState = INTRO_FIRST_STAMP;
      break;
    case INTRO_FIRST_STAMP:
      rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
      rec->introState = INTRO_FIRST_PAUSE;
      break;
    case INTRO_FIRST_PAUSE:
      Pause(rec, kFirstPauseSeconds, INTRO_SECOND_PICTURE);
      // the menu's song starts at once when the first pause is skipped
      if (rec->introState == INTRO_OFF) ScreenPlaySong(kStorySong);
      break;
    case INTRO_SECOND_PICTURE:
      ShowPicture(kSecondPicture, true);
      ScreenPlaySong(kStorySong);
      rec->introState = INTRO_SECOND_STAMP;
      break;
    case INTRO_SECOND_STAMP:
      rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
      rec->introState = INTRO_SECOND_PAUSE;
      break;
    case INTRO_SECOND_PAUSE:
      Pause(rec, kLaterPauseSeconds, INTRO_THIRD_PICTURE);
      break;
    case INTRO_THIRD_PICTURE:
      ShowPicture(kThirdPicture, false);
      rec->introState = INTRO_THIRD_STAMP;
      break;
    case INTRO_THIRD_STAMP:
      rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
      rec->introState = INTRO_THIRD_PAUSE;
      break;
    case INTRO_THIRD_PAUSE:
      Pause(rec, kLaterPauseSeconds, INTRO_SCENE_PICTURE);
      break;
    case INTRO_SCENE_PICTURE:
      ShowPicture(kScenePicture, true);
      rec->introState = INTRO_SCENE_STAMP;
      break;
    case INTRO_SCENE_STAMP:
      rec->popupStart = SysGetTime();
      rec->introState = INTRO_SCENE;
      break;
    case INTRO_SCENE:
      Scene(rec);
      break;
    default:
      // a word no state of this page uses (a record from elsewhere): start afresh
      rec->introState = INTRO_FIRST_PICTURE;
      break;
  }
}
