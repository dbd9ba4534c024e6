// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

#include <cstring>

#include "engine/platform/options.h"

namespace {
// Stands in for a game: the engine calls the functions in the kFakeApp table, which read and fill
// one shared record. They get no context argument, so that record is global. A test calls
// FakeReset, sets answers through Fake, runs the engine, then reads the record back.
FakeGame gFake;

const char* FakeName() { return gFake.name; }
void* FakePrefsImage() { return gFake.prefs.data(); }
uint16_t FakePrefsSize() { return gFake.prefsSize; }
bool FakePrefsValid(const void*, uint16_t) { return gFake.imageValid; }

bool FakeCreate() {
  gFake.calls.push_back("create");
  for (uint8_t i = 0; i < FAKE_OPTIONS; i++) gFake.optionsOn.push_back(SysOptionOn(i));
  if (gFake.startTimer) SysStartTimer(250);
  return gFake.createResult;
}

bool FakeHandleEvent(const Event* event) {
  // Recorded before the hook runs, so onEvent already finds this event last in events.
  gFake.events.push_back(*event);
  if (gFake.onEvent) gFake.onEvent(*event);
  return true;
}

void FakeDestroy() { gFake.calls.push_back("destroy"); }

// Each character a 4-pixel box of index 7; the text noted.
int16_t FakeDrawText(Surface* target, int16_t x, int16_t y, const char* text, uint8_t) {
  const int16_t width = static_cast<int16_t>(4 * std::strlen(text));
  // A null target only measures: "abc" gives 12 and no text is noted.
  if (target == nullptr) return width;
  gFake.texts.push_back(text);
  for (int i = 0; i < width; i++) {
    const int px = x + i, py = y;
    // Clipped pixel by pixel; i / 4 is the character, so pixels 4 to 7 belong to text[1].
    if (px >= 0 && py >= 0 && px < target->width && py < target->height && text[i / 4] != ' ') {
      target->pixels[py * target->width + px] = 7;
    }
  }
  return width;
}

constexpr AppOption kFakeOptions[] = {
    {.name = "alpha", .about = "the first"},
    {.name = "beta", .about = "the second"},
    {.name = nullptr, .about = nullptr},
};

const AppInterface kFakeApp = {
    .getName = FakeName,
    .getPrefsImage = FakePrefsImage,
    .getPrefsSize = FakePrefsSize,
    .prefsValid = FakePrefsValid,
    .create = FakeCreate,
    .handleEvent = FakeHandleEvent,
    .destroy = FakeDestroy,
    .title = nullptr,
    .options = kFakeOptions,
    .drawText = FakeDrawText,
};
}  // namespace

FakeGame& Fake() { return gFake; }
// Also drops onEvent, whose lambda may hold references to a finished test's locals.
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

// Runs before folder is destroyed, since members go after the destructor's body.
ScratchDataDir::~ScratchDataDir() { PlatSetUserDataDir(""); }

int RunWords(std::vector<std::string> words) {
  // Inserted before the pointers are taken, since growing the vector may move the strings.
  words.insert(words.begin(), "quib");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return SysRunProgram(FakeApp(), int(words.size()), argv.data());
}
