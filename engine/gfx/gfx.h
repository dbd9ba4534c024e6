// Graphics: frame bitmap, palette, surfaces and presentation.
#pragma once

#include <cstdint>

#include "engine/api/api.h"

bool GfxCreateFrameBitmap();   // false when the bitmap cannot be made
void GfxDestroyFrameBitmap();
bool GfxInitialize();          // false when a table or the screen surface is refused
void GfxShutdown();
void GfxRepaint();             // copies the whole frame bitmap to the window
