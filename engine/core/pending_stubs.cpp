// Weak stand-ins for modules still being written; each real definition
// replaces its stand-in at link time.
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/gfx/gfx.h"

// Lets the program link with default answers for graphics, sound, resources and preferences.
// Start-up routines report success, so module start-up can pass, while routines that would hand
// something out answer null, 0 or -1. Most of the rest do nothing.
#define QUIB_WEAK __attribute__((weak))

QUIB_WEAK bool GfxCreateFrameBitmap() { return true; }
QUIB_WEAK void GfxDestroyFrameBitmap() {}
QUIB_WEAK bool GfxInitialize() { return true; }
QUIB_WEAK void GfxShutdown() {}
QUIB_WEAK void GfxRepaint() {}
QUIB_WEAK void GfxSetPalette(const uint8_t*) {}
QUIB_WEAK void GfxPresent() {}
QUIB_WEAK Surface* GfxCreateSurface(int16_t, int16_t) { return nullptr; }
QUIB_WEAK void GfxFreeSurface(Surface*) {}
QUIB_WEAK void GfxSetTarget(Surface*) {}
QUIB_WEAK Surface* GfxGetTarget() { return nullptr; }
QUIB_WEAK void GfxGetSurfaceInfo(const Surface*, uint8_t**, int16_t*, int16_t*) {}
QUIB_WEAK void GfxClearTarget() {}

QUIB_WEAK bool SndInit() { return true; }
QUIB_WEAK void SndShutdown() {}
// The same -1 that marks no open stream in the platform record, so callers take it as a failed
// open.
QUIB_WEAK int16_t SndOpen(uint32_t, uint16_t, uint16_t, SndMixer, void*) { return -1; }
QUIB_WEAK void SndClose(int16_t) {}
QUIB_WEAK void SndStart(int16_t) {}
QUIB_WEAK void SndStop(int16_t) {}

QUIB_WEAK uint16_t ResGetSize(ResourceId) { return 0; }
QUIB_WEAK void* ResLoad(ResourceId) { return nullptr; }
// Unlike its neighbours this one does work: it zeroes the preferences image, so the application
// starts from cleared values. SysFill ignores a null image.
QUIB_WEAK void PrefLoad() {
  uint16_t size = GameGetPrefsSize();
  SysFill(GameGetPrefsImage(), size, 0);
}
QUIB_WEAK void PrefSave() {}
