// The engine record, the platform record, the game record registration and
// the engine's side of the application interface.
#include <cstdlib>

#include "engine/core/core.h"

namespace {
// Holds the single engine record in static storage, which the rest of the engine reaches through
// SysEngine. The platform record hangs off it on the plain heap. The application queries read the
// record's app table at each call and fall back to an empty string, null or 0 when the table, the
// routine or its answer is missing.
EngineRecord gEngine;
}

EngineRecord* SysEngine() { return &gEngine; }

void* SysGetGameRecord() { return gEngine.gameRecord; }
void SysSetGameRecord(void* record) { gEngine.gameRecord = record; }

bool SysCreatePlatform() {
  auto* platform = static_cast<PlatformRecord*>(std::calloc(1, sizeof(PlatformRecord)));
  if (platform == nullptr) return false;
  // Stream 0 is a real stream number, so the zero fill alone would read as an open stream.
  platform->audioStream = -1;
  gEngine.platform = platform;
  return true;
}

// A second call is harmless, since the pointer is cleared and free accepts null.
void SysFreePlatform() {
  std::free(gEngine.platform);
  gEngine.platform = nullptr;
}

const char* SysAppName() {
  const AppInterface* app = gEngine.app;
  const char* name = app != nullptr && app->getName != nullptr ? app->getName() : nullptr;
  return name != nullptr ? name : "";
}

const char* SysAppTitle() {
  const AppInterface* app = gEngine.app;
  return app != nullptr && app->title != nullptr ? app->title : SysAppName();
}

void* SysAppPrefsImage() {
  const AppInterface* app = gEngine.app;
  return app != nullptr && app->getPrefsImage != nullptr ? app->getPrefsImage() : nullptr;
}

uint16_t SysAppPrefsSize() {
  const AppInterface* app = gEngine.app;
  return app != nullptr && app->getPrefsSize != nullptr ? app->getPrefsSize() : 0;
}
