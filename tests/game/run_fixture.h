// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program run with the game's own table, watched tick by tick.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/api.h"
#include "engine/platform/options.h"
#include "tests/common/scratch.h"

// A scratch folder as the user's data directory.
struct ScratchUserDir {
  ScratchDir folder{"quib-game"};
  std::string path = folder.path;
  ScratchUserDir();
  ~ScratchUserDir();
};

// What the game saw in one tick, read from its record after the tick ran,
// and the last stylus event since the tick before.
struct TickSeen {
  uint32_t buttons;
  int16_t stylusX, stylusY;
  uint8_t stylusDown;
  int16_t tapX = 0, tapY = 0;  // display pixels; 0, 0 for none
  bool operator==(const TickSeen&) const = default;
};

// The game's table with its event handler watched: every tick is noted in
// Seen(), and then handed to the hook (when set) with its number from 1.
const AppInterface* WatchedGame();
std::vector<TickSeen>& Seen();
void SetTickHook(std::function<void(uint32_t tick)> hook);
// Called once the start event is handled, before any tick (a window run's
// controls card then shows on a first start).
void SetStartHook(std::function<void()> hook);

// A headless run of script for ticks timer messages, keeping its preferences
// file and the frames of frameTicks in dir.
inline PlatOptions HeadlessRunOptions(const std::string& dir, const std::string& script, uint32_t ticks,
                                      const std::vector<uint32_t>& frameTicks = {}) {
  PlatOptions options;
  options.headless = true;
  options.script = script;
  options.ticks = ticks;
  options.dataDir = dir;
  options.framesDir = dir;
  options.frameTicks = frameTicks;
  return options;
}

// Runs the program with these options and the watched game; the exit code.
int RunWatched(const PlatOptions& options);
// The same, headless, for a script and a tick count.
int RunGame(const std::string& script, uint32_t ticks);

std::vector<uint8_t> FileBytes(const std::string& path);  // empty when unreadable
