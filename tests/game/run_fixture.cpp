// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/game/run_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/core.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
std::vector<TickSeen> gSeen;
std::function<void(uint32_t)> gHook;
std::function<void()> gStartHook;

int16_t gTapX = 0, gTapY = 0;

bool WatchEvent(const Event* event) {
  const bool handled = GameHandleEvent(event);
  const GameRecord* rec = GameRec();
  if (event->type == EVT_START && gStartHook) gStartHook();
  if (event->type == EVT_STYLUS) {
    gTapX = event->x;
    gTapY = event->y;
  }
  if (event->type == EVT_TICK && rec != nullptr) {
    gSeen.push_back(TickSeen{rec->buttonsNow, rec->stylusX, rec->stylusY, rec->stylusDown, gTapX, gTapY});
    gTapX = gTapY = 0;
    if (gHook) gHook(uint32_t(gSeen.size()));
  }
  return handled;
}
}  // namespace

ScratchUserDir::ScratchUserDir() { PlatSetUserDataDir(path); }
ScratchUserDir::~ScratchUserDir() { PlatSetUserDataDir(""); }

const AppInterface* WatchedGame() {
  static const AppInterface watched = [] {
    // The table is copied so that the game's own one keeps its handler.
    AppInterface app = *GameApp();
    app.handleEvent = WatchEvent;
    return app;
  }();
  return &watched;
}

std::vector<TickSeen>& Seen() { return gSeen; }
void SetTickHook(std::function<void(uint32_t tick)> hook) { gHook = std::move(hook); }
void SetStartHook(std::function<void()> hook) { gStartHook = std::move(hook); }

// A window run takes the one-game lock in XDG_RUNTIME_DIR: each gets its own
// (its data folder), so that window tests run side by side (as under
// dh_auto_test, which sets one runtime folder for the whole suite) never
// find each other's lock and exit as a second instance.
int RunWatched(const PlatOptions& options) {
  gSeen.clear();
  gTapX = gTapY = 0;
  if (options.headless || options.dataDir.empty()) return SysRunOptions(WatchedGame(), options);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = old != nullptr ? old : "";
  setenv("XDG_RUNTIME_DIR", options.dataDir.c_str(), 1);
  const int code = SysRunOptions(WatchedGame(), options);
  if (old != nullptr) setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  return code;
}

int RunGame(const std::string& script, uint32_t ticks) {
  PlatOptions options;
  options.headless = true;
  options.script = script;
  options.ticks = ticks;
  return RunWatched(options);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
