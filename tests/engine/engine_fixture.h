// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in game that records what the engine delivers, and a way to run
// the whole engine headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/api/api.h"
#include "engine/core/core.h"
#include "engine/platform/options.h"
#include "tests/common/scratch.h"

struct FakeGame {
  const char* name = "Quib";         // GameGetName
  std::vector<Event> events;          // every event delivered, in order
  std::vector<std::string> calls;     // "create", "destroy"
  bool createResult = true;
  bool startTimer = true;             // GameCreate starts the 40 ms timer
  uint16_t prefsSize = 64;
  bool imageValid = true;             // what the stand-in's prefsValid answers
  std::vector<uint8_t> prefs = std::vector<uint8_t>(64, 0);
  std::function<void(const Event&)> onEvent;  // extra behaviour per event
  std::vector<bool> optionsOn;        // SysOptionOn of the stand-in's options (below), asked at create
  std::vector<std::string> texts;     // what the engine drew with drawText, in order
};

// The stand-in's options, in its table's order.
enum : uint8_t { FAKE_OPTION_ALPHA = 0, FAKE_OPTION_BETA = 1, FAKE_OPTIONS = 2 };

FakeGame& Fake();
void FakeReset();
const AppInterface* FakeApp();  // the stand-in's table

// Runs the program with the headless backend until it ends.
struct EngineRun {
  std::string script;
  uint32_t ticks = 0;
  int width = 240;
  int height = 320;
  PlatOptions Options() const;  // the headless options of this run
};
int RunEngine(const EngineRun& run);  // the exit code
// Runs the stand-in on a command line of words (the program name put first); the exit code.
int RunWords(std::vector<std::string> words);

// A scratch folder as the user's data directory, removed afterwards.
struct ScratchDataDir {
  ScratchDir folder;
  std::string path;
  ScratchDataDir();
  ~ScratchDataDir();
};
