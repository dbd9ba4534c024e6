// SPDX-License-Identifier: GPL-3.0-or-later
// The engine record, the platform record, the game record registration and
// the engine's side of the application interface.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/core.h"
#include "engine/platform/options.h"

namespace {
// Holds the one engine record that SysEngine hands out, and answers questions about the
// application from it. A start zero-fills the record, attaches the application and then creates
// the platform record. The SysApp accessors look the application up on each call, so they give
// their fallback answers whenever app or the wanted routine is null.
EngineRecord gEngine;
}

EngineRecord* SysEngine() { return &gEngine; }

void* SysGetGameRecord() { return gEngine.gameRecord; }
void SysSetGameRecord(void* record) { gEngine.gameRecord = record; }

bool SysCreatePlatform() {
  auto* platform = static_cast<PlatformRecord*>(std::calloc(1, sizeof(PlatformRecord)));
  if (platform == nullptr) return false;
  // Zero would read as an open stream, so the zero fill is not enough here.
  platform->audioStream = -1;
  gEngine.platform = platform;
  return true;
}

bool SysStartRecord(const AppInterface* app, int width, int height) {
  // Pointers in the record are dropped here, not freed, so an earlier run has to be taken down
  // first.
  std::memset(&gEngine, 0, sizeof gEngine);
  gEngine.app = app;
  // SysAppName reads the application from the record, so app must be set before this.
  if (app != nullptr) PlatSetProgramName(SysAppName());
  if (!SysCreatePlatform()) return false;
  gEngine.screenWidth = static_cast<uint16_t>(width);
  gEngine.screenHeight = static_cast<uint16_t>(height);
  gEngine.displayDepth = 16;
  // Strictly wider: 176 gives 0, 177 gives 1.
  gEngine.hasStylus = gEngine.screenWidth > STYLUS_MIN_WIDTH ? 1 : 0;
  return true;
}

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

bool SysAppPrefsValid(const void* image, uint16_t size) {
  const AppInterface* app = gEngine.app;
  return app == nullptr || app->prefsValid == nullptr || app->prefsValid(image, size);
}

std::string SysAppPrefsName() {
  const AppInterface* app = gEngine.app;
  const char* name = app != nullptr && app->getPrefsName != nullptr ? app->getPrefsName() : nullptr;
  if (name != nullptr && name[0] != 0) return name;
  // Room for a 47-character name, the 16-character suffix and the terminator; snprintf cuts
  // anything longer.
  char standard[64];
  std::snprintf(standard, sizeof standard, "%s-preferences.dat", SysAppName());
  return standard;
}

// The range test comes first and keeps a large index away from the shift; index 2 tests bit 0x4.
bool SysOptionOn(uint8_t index) { return index < APP_OPTIONS_MOST && (gEngine.appOptions & (1u << index)) != 0; }

uint16_t SysAppPrefsSize() {
  const AppInterface* app = gEngine.app;
  return app != nullptr && app->getPrefsSize != nullptr ? app->getPrefsSize() : 0;
}
