// Module start-up and shutdown, in their fixed order.
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/events/events.h"
#include "engine/gfx/gfx.h"

bool SysInitModules() {
  bool ok = SysMemoryInit();
  ok = GfxCreateFrameBitmap() && ok;
  SysEngine()->keyMask = 0;
  ok = SndInit() && ok;
  ok = EvtQueueInit() && ok;
  ok = GfxInitialize() && ok;
  return ok;
}

void SysShutdownModules() {
  GfxShutdown();
  EvtQueueShutdown();
  SndShutdown();
  GfxDestroyFrameBitmap();
  SysMemoryShutdown();
}
