#include "tests/engine/engine_fixture.h"

#include "engine/platform/options.h"

namespace {
FakeGame gFake;

const char* FakeName() { return gFake.name; }
void* FakePrefsImage() { return gFake.prefs.data(); }
uint16_t FakePrefsSize() { return gFake.prefsSize; }
bool FakePrefsValid(const void*, uint16_t) { return gFake.imageValid; }

bool FakeCreate() {
  gFake.calls.push_back("create");
  if (gFake.startTimer) SysStartTimer(250);
  return gFake.createResult;
}

bool FakeHandleEvent(const Event* event) {
  gFake.events.push_back(*event);
  if (gFake.onEvent) gFake.onEvent(*event);
  return true;
}

void FakeDestroy() { gFake.calls.push_back("destroy"); }

const AppInterface kFakeApp = {
    .getName = FakeName,
    .getPrefsImage = FakePrefsImage,
    .getPrefsSize = FakePrefsSize,
    .prefsValid = FakePrefsValid,
    .create = FakeCreate,
    .handleEvent = FakeHandleEvent,
    .destroy = FakeDestroy,
    .title = nullptr,
};
}  // namespace

FakeGame& Fake() { return gFake; }
void FakeReset() { gFake = FakeGame(); }
const AppInterface* FakeApp() { return &kFakeApp; }

PlatOptions EngineRun::Options() const {
  PlatOptions options;
  options.headless = true;
  options.script = script;
  options.ticks = ticks;
  options.width = width;
  options.height = height;
  return options;
}

int RunEngine(const EngineRun& run) { return SysRunOptions(FakeApp(), run.Options()); }

ScratchDataDir::ScratchDataDir() : folder("quib-test") {
  path = folder.path;
  PlatSetUserDataDir(path);
}

ScratchDataDir::~ScratchDataDir() { PlatSetUserDataDir(""); }
