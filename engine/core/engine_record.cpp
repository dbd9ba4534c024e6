// The engine record, the program's passage from entry to exit, and the game
// record registration.
#include <cstdlib>
#include <cstring>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/events/events.h"
#include "engine/platform/platform.h"

namespace {
EngineRecord gEngine;
}

EngineRecord* SysEngine() { return &gEngine; }

void* SysGetGameRecord() { return gEngine.gameRecord; }
void SysSetGameRecord(void* record) { gEngine.gameRecord = record; }

static bool SysCreatePlatform() {
  auto* platform = static_cast<PlatformRecord*>(std::calloc(1, sizeof(PlatformRecord)));
  if (platform == nullptr) return false;
  platform->audioStream = -1;
  gEngine.platform = platform;
  return true;
}

static void SysFreePlatform() {
  std::free(gEngine.platform);
  gEngine.platform = nullptr;
}

int SysMain(int width, int height) {
  std::memset(&gEngine, 0, sizeof gEngine);
  if (!SysCreatePlatform()) return 0;
  gEngine.screenWidth = static_cast<uint16_t>(width);
  gEngine.screenHeight = static_cast<uint16_t>(height);
  gEngine.displayDepth = 16;
  gEngine.hasStylus = gEngine.screenWidth > 176 ? 1 : 0;
  if (SysCreateWindow()) {
    if (SysInitModules()) {
      if (GameCreate()) {
        PrefLoad();
        SysRunLoop();
        PrefSave();
      }
      GameDestroy();
    }
    SysShutdownModules();
  }
  SysFreePlatform();
  return 0;
}
