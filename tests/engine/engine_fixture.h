// A stand-in game that records what the engine delivers, and a way to run
// the whole engine headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/api/api.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"

struct FakeGame {
  std::vector<Event> events;          // every event delivered, in order
  std::vector<std::string> calls;     // "create", "destroy"
  bool createResult = true;
  bool startTimer = true;             // GameCreate starts the 40 ms timer
  uint16_t prefsSize = 64;
  std::vector<uint8_t> prefs = std::vector<uint8_t>(64, 0);
  std::function<void(const Event&)> onEvent;  // extra behaviour per event
};

FakeGame& Fake();    // reset by RunEngine
void FakeReset();

// Runs the program with the headless backend until it ends.
struct EngineRun {
  std::string script;
  uint32_t ticks = 0;
  int width = 240;
  int height = 320;
};
void RunEngine(const EngineRun& run);

// A scratch folder as the user's data directory, removed afterwards.
struct ScratchDataDir {
  std::string path;
  ScratchDataDir();
  ~ScratchDataDir();
};
