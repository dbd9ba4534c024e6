#include "tests/engine/engine_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace {
FakeGame gFake;
}

FakeGame& Fake() { return gFake; }
void FakeReset() { gFake = FakeGame(); }

const char* GameGetName() { return "Quib"; }
void* GameGetPrefsImage() { return gFake.prefs.data(); }
uint16_t GameGetPrefsSize() { return gFake.prefsSize; }

bool GameCreate() {
  gFake.calls.push_back("create");
  if (gFake.startTimer) SysStartTimer(250);
  return gFake.createResult;
}

bool GameHandleEvent(const Event* event) {
  gFake.events.push_back(*event);
  if (gFake.onEvent) gFake.onEvent(*event);
  return true;
}

void GameDestroy() { gFake.calls.push_back("destroy"); }

void RunEngine(const EngineRun& run) {
  PlatOptions options;
  options.headless = true;
  options.script = run.script;
  options.ticks = run.ticks;
  options.width = run.width;
  options.height = run.height;
  const PlatformBackend* backend = PlatHeadlessBackend();
  if (!backend->open(options)) return;
  PlatSelect(backend);
  SysMain(run.width, run.height);
  PlatSelect(nullptr);
  backend->close();
}

ScratchDataDir::ScratchDataDir() {
  char pattern[] = "/tmp/quib-test-XXXXXX";
  char* made = mkdtemp(pattern);
  path = made != nullptr ? made : "/tmp";
  PlatSetUserDataDir(path);
}

ScratchDataDir::~ScratchDataDir() {
  std::error_code ignored;
  if (path != "/tmp") std::filesystem::remove_all(path, ignored);
  PlatSetUserDataDir("");
}
