// SPDX-License-Identifier: GPL-3.0-or-later
// Screens: five callbacks in the game record; one real screen.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

// Changes screens by waiting for the stylus to lift, calling the old screen's leave routine,
// replacing all five callbacks and calling the new enter routine, if there is one.
static void ScreenIgnoreStylus(int16_t, int16_t) {}
static void ScreenIgnore() {}

void ScreenSwitch(ScreenId id) {
  GameLinks* links = GameLink();
  // Starts at 1 so the stylus is read at least once.
  uint8_t pressed = 1;
  while (pressed != 0) EvtGetStylus(nullptr, nullptr, &pressed);
  // Must come before the callbacks below are overwritten.
  if (links->onLeave != nullptr) links->onLeave();
  if (id == SCREEN_GAME) {
    links->onEnter = GameEnter;
    links->onStylus = ScreenIgnoreStylus;
    links->onKey = GameOnKey;
    links->onTick = GameTick;
    links->onLeave = ScreenIgnore;
  } else {
    links->onEnter = nullptr;
    links->onStylus = nullptr;
    links->onKey = nullptr;
    links->onTick = nullptr;
    links->onLeave = nullptr;
  }
  if (links->onEnter != nullptr) links->onEnter();
}
