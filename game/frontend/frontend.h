// SPDX-License-Identifier: GPL-3.0-or-later
// Front end: the screen manager and the pages outside play.
#pragma once

#include <cstdint>

#include "engine/api/api.h"
#include "game/record/record.h"

enum ScreenId : int16_t {
  SCREEN_NONE = 0,
  SCREEN_GAME = 1,
};

void GameStart();                // the start event: assets, sound, the game screen
void GameShutdown();             // the quit event: leaves the screen, frees the assets

void ScreenSwitch(ScreenId id);  // waits for the stylus to lift, leaves, installs, enters

// The game's options (AppInterface::options), by their place in its table.
enum : uint8_t {
  GAME_OPTION_HURT_FLASH = 0,
  GAME_OPTION_FALL_PROTECTION = 1,
};

// ---------------------------------------------------------------------------
// Levels played in place of the shipped ones (game_levels.cpp): given by
// --level or found in the levels folders (game_options.cpp, when the program
// takes its options), or put by a tool. They hold for the run: GameDestroy
// clears them. GameStart loads them into the level data table, a run with
// any of them keeps its own preferences file, and a game in progress is
// resumed only with the same levels (levelsMark).

enum : uint8_t { LEVEL_PART_RECORDS = 0, LEVEL_PART_MAPS = 1, LEVEL_PARTS = 2 };
constexpr const char* GAME_CUSTOM_PREFS = "Quib-preferences-custom.dat";

// Level 1..5 played from these room records and room maps, crunched as the
// pack stores them (at most RES_MAX_SIZE bytes each); mark tells these
// levels from others (0 counts as 1); origin names the file. False, and
// nothing changed, for a level outside 1..5 or a size out of range.
bool GameLevelReplace(int16_t level, const uint8_t* records, uint32_t recordsSize, const uint8_t* maps,
                      uint32_t mapsSize, uint32_t mark, const char* origin);
bool GameLevelReplaced(int16_t level);
const char* GameLevelOrigin(int16_t level);  // "" for none
void GameLevelsClear();                      // the shipped levels again, no room start
uint32_t GameLevelsMark();                   // of all replaced levels; 0 when none is replaced
// A new tracked block holding resource id of a replaced level; null when
// id is no level resource or its level is the shipped one.
void* GameLevelLoad(ResourceId id);
void GameLevelsSetRoomStart(const RoomStart& start);  // level 0: none
RoomStart GameLevelsRoomStart();

// The game screen's callbacks.
const AppInterface* GameApp();  // the game's table for the engine's program entry
// Text in the game's fonts on any surface, for the engine's controls card
// (AppInterface::drawText); its width in pixels.
int16_t GameDrawText(Surface* target, int16_t x, int16_t y, const char* text, uint8_t font);
void GameEnter();                // resumes play or starts the intro story
void GameOnKey(uint8_t code);    // F1 -> BTN_MENU, F2 -> BTN_ACTION for the next tick
void GameTick();                 // polls the input and runs the wipe or the pages

// Page routines run by GameTick while their state word is nonzero. Each
// points at the page's routine once that page exists, null before.
using PageRoutine = void (*)();
struct PageTable {
  PageRoutine intro;
  PageRoutine menu;
  PageRoutine hiscores;
  PageRoutine play;
  PageRoutine ending;
  PageRoutine rowWipeStep;     // the next frame of a running row wipe
  PageRoutine columnWipeStep;  // the next frame of a running column wipe
};
const PageTable* GamePages();

// ---------------------------------------------------------------------------
// Pages outside play (each runs while its state word is nonzero)

void ScreenIntro();       // introState: four pictures and the opening scene
void ScreenEnding();      // endingState: the closing scene after the last level
void ScreenMainMenu();    // menuState: level select and "LEAVE THE GAME"
void ScreenHiscores();    // hiscoreState: curtain, name entry and the table

// Intro page states (introState).
enum : int16_t {
  INTRO_OFF = 0,
  INTRO_FIRST_PICTURE = 1,   // 1020 wiped in, song 6800
  INTRO_FIRST_STAMP = 2,
  INTRO_FIRST_PAUSE = 3,
  INTRO_SCENE_PICTURE = 4,   // 1025 wiped in
  INTRO_SCENE_STAMP = 5,
  INTRO_SCENE = 6,
  INTRO_SECOND_PICTURE = 10, // 1790 wiped in, song 6100
  INTRO_SECOND_STAMP = 11,
  INTRO_SECOND_PAUSE = 12,
  INTRO_THIRD_PICTURE = 20,  // 1900 wiped in
  INTRO_THIRD_STAMP = 21,
  INTRO_THIRD_PAUSE = 22,
};

// Ending page states (endingState).
enum : int16_t {
  ENDING_OFF = 0,
  ENDING_OPEN = 1,           // set by play after the last level
  ENDING_STAMP = 2,
  ENDING_SCENE = 3,
};

// Main menu states (menuState) and entries (menuSelection).
enum : int16_t {
  MENU_OFF = 0,
  MENU_ENTER = 1,
  MENU_STAMP = 2,
  MENU_RUN = 3,
  MENU_FIRST_ENTRY = 1,      // entries 1..5 play that level
  MENU_QUIT_ENTRY = 6,
};

// Hiscore page states (hiscoreState).
enum : int16_t {
  HISCORE_OFF = 0,
  HISCORE_GAME_OVER = 1,     // a finished game: its score is placed first
  HISCORE_OPEN_ENTRY = 2,    // curtain before name entry
  HISCORE_NAME_ENTRY = 3,
  HISCORE_REQUESTED = 4,     // the table without a new entry
  HISCORE_OPEN_TABLE = 5,    // curtain before the table
  HISCORE_TABLE = 6,
};

enum : int16_t {
  HISCORE_ENTRIES = 5,
  HISCORE_INITIALS = 3,
  HISCORE_NO_ENTRY = -1,
};

// Puts a finished game's score into the table: it takes the first entry whose
// score it exceeds, the entries below move down one, the last falls off, and
// the new entry's initials are "AAA". The entry's index, or HISCORE_NO_ENTRY
// when the score is not above the lowest entry.
int16_t ScreenPlaceScore(int16_t score);

// One subtitle: shown while start < t < end, t in hundredths since the scene began.
struct StoryLine {
  int16_t start;
  int16_t end;
  const char* text;
};
const StoryLine* ScreenIntroLines(int* count);   // 19 lines
const StoryLine* ScreenEndingLines(int* count);  // 15 lines

// ---------------------------------------------------------------------------
// Shared by the pages (page_helpers.cpp)

// The loaded image of asset id, when its block holds the w x h frame that
// starts at firstRow; null otherwise (nothing is drawn from it then).
const uint8_t* ScreenImage(ResourceId id, int16_t w, int16_t h, int16_t firstRow);
// Unpacks the 160 x 160 picture id into cleanBuffer; a missing or broken
// picture leaves the buffer cleared and gives false.
bool ScreenUnpackPicture(ResourceId id);
void ScreenPlaySong(uint16_t song);          // loads and starts a song
uint32_t ScreenSecondsSince(uint32_t mark);  // SysGetSeconds - mark, unsigned
bool ScreenButtonsChanged();                 // buttonsNow differs from buttonsPrev
// A frame of image id at (x, y) over the screen; mirrored flips it.
void ScreenDrawFrame(ResourceId id, int16_t w, int16_t h, int16_t firstRow, int16_t x, int16_t y, bool mirrored);
// Copies the w x h area at (x, y) back from cleanBuffer onto the screen.
void ScreenErase(int16_t x, int16_t y, int16_t w, int16_t h);
// The text bar at the foot of the frame with the lines showing at time t.
void ScreenDrawSubtitles(const StoryLine* lines, int count, uint32_t t);

// ---------------------------------------------------------------------------
// Story scenes (story_scene.cpp): sprites scripted against the clock

// A stretch of scene time, in hundredths, from and to both included.
struct SceneSpan {
  uint32_t from;
  uint32_t to;
};
inline bool ScreenWithin(const SceneSpan& span, uint32_t t) { return t >= span.from && t <= span.to; }

// A scene sprite whose position lives in two words of the record.
struct SceneActor {
  ResourceId image;
  int16_t w, h;         // frame size
  int16_t eraseDx, eraseDy, eraseW, eraseH;  // the area erased, from the sprite's corner
  int16_t* x;
  int16_t* y;
  int16_t* frame;       // first row last drawn
};
// Erases the actor where it stands, puts it at (x, y) and draws firstRow there.
void ScreenActorDraw(const SceneActor& actor, int16_t x, int16_t y, int16_t firstRow, bool mirrored);
void ScreenActorErase(const SceneActor& actor);  // its erase area where it stands, from cleanBuffer

// A walk: x follows t / 2 (rising) or falls with it, up to a limit where the
// actor stands in its resting frame.
struct SceneWalk {
  SceneSpan span;
  int16_t offset;     // x = t / 2 + offset (rising), x = offset - t / 2 (falling)
  bool rising;
  int16_t limit;      // most (rising) or least (falling) x
  int16_t y;
  bool mirrored;
};
int16_t ScreenWalkX(const SceneWalk& walk, uint32_t t);  // x at t, held to the limit
