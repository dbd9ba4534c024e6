// Front end: the screen manager and the pages outside play.
#pragma once

#include <cstdint>

#include "engine/api/api.h"

enum ScreenId : int16_t {
  SCREEN_NONE = 0,
  SCREEN_GAME = 1,
};

void GameStart();                // the start event: assets, sound, the game screen
void GameShutdown();             // the quit event: leaves the screen, frees the assets

void ScreenSwitch(ScreenId id);  // waits for the stylus to lift, leaves, installs, enters

// The game screen's callbacks.
const AppInterface* GameApp();  // the game's table for the engine's program entry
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
