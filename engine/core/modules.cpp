// SPDX-License-Identifier: GPL-3.0-or-later
// Module start-up and shutdown, in their fixed order, whole or in part.
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/events/events.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/options.h"

namespace {
// what SysStartModules brought up, for SysStopModules
uint32_t gStarted = 0;
// Set only after a successful open, so SysStopModules does not close a backend that failed to
// open.
const PlatformBackend* gOpened = nullptr;

// One step of the start-up when it is chosen; a step that fails says so.
bool StartStep(uint32_t modules, uint32_t module, bool (*start)(), const char* what) {
  if ((modules & module) == 0) return true;
  // Marked before the start runs, so a module that fails halfway is still shut down by
  // SysStopModules.
  gStarted |= module;
  if (start()) return true;
  PlatReport("cannot start the %s", what);
  return false;
}

bool StartKeys() {
  SysEngine()->keyMask = 0;
  return true;
}

// Module start-up in its fixed order; every chosen step runs.
bool StartChosen(uint32_t modules) {
  bool ok = StartStep(modules, SYS_MODULE_MEMORY, SysMemoryInit, "tracked memory");
  // The step stands left of the && so that it runs even after an earlier failure; with ok first it
  // would be skipped.
  ok = StartStep(modules, SYS_MODULE_FRAME, GfxCreateFrameBitmap, "display bitmap") && ok;
  ok = StartStep(modules, SYS_MODULE_KEYS, StartKeys, "key translation") && ok;
  ok = StartStep(modules, SYS_MODULE_AUDIO, SndInit, "audio") && ok;
  ok = StartStep(modules, SYS_MODULE_EVENTS, EvtQueueInit, "event queue") && ok;
  ok = StartStep(modules, SYS_MODULE_GRAPHICS, GfxInitialize, "graphics") && ok;
  return ok;
}

// Tracked memory goes last because its shutdown frees every block still live, which the other
// modules may still be using. Keys have nothing to undo.
void StopChosen(uint32_t modules) {
  if ((modules & SYS_MODULE_GRAPHICS) != 0) GfxShutdown();
  if ((modules & SYS_MODULE_EVENTS) != 0) EvtQueueShutdown();
  if ((modules & SYS_MODULE_AUDIO) != 0) SndShutdown();
  if ((modules & SYS_MODULE_FRAME) != 0) GfxDestroyFrameBitmap();
  if ((modules & SYS_MODULE_MEMORY) != 0) SysMemoryShutdown();
}
}  // namespace

bool SysInitModules() { return StartChosen(SYS_MODULES_ALL); }

void SysShutdownModules() { StopChosen(SYS_MODULES_ALL); }

bool SysStartModules(const SysStartup& startup) {
  gStarted = 0;
  gOpened = nullptr;
  if (!SysStartRecord(startup.app, startup.width, startup.height)) return false;
  bool ok = true;
  if (startup.backend != nullptr) {
    // Works on a copy, because the size is overwritten to match the one in the engine record.
    PlatOptions options = startup.options != nullptr ? *startup.options : PlatOptions();
    options.width = startup.width;
    options.height = startup.height;
    if (startup.backend->open(options)) {
      gOpened = startup.backend;
      PlatSelect(startup.backend);
    } else {
      // The chosen modules still start without the backend; only the result turns false.
      ok = false;
    }
  }
  return StartChosen(startup.modules) && ok;
}

void SysStopModules() {
  // Modules stop while the platform record and the backend still exist. The engine record is wiped
  // last, since SysFreePlatform takes its pointer from there.
  StopChosen(gStarted);
  gStarted = 0;
  SysFreePlatform();
  if (gOpened != nullptr) {
    // Deselected before it closes, so a closed backend is not left selected.
    PlatSelect(nullptr);
    gOpened->close();
    gOpened = nullptr;
  }
  std::memset(SysEngine(), 0, sizeof(EngineRecord));
}
