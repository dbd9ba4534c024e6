// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics: frame bitmap, palette, surfaces and presentation.
//
// The screen surface holds 8-bit palette indices, W x H; a present converts
// it through colorTable into the 16-bit 5-6-5 frame bitmap (W x H, rows
// W * 2 bytes apart, top row first) and copies that to the window. Where the
// window takes 32-bit pixels (the page) the frame bitmap holds RGBA bytes,
// converted from the indices through colorTableRGBA. The
// engine API routines (GfxSetPalette, GfxPresent, the surface calls) are
// declared in engine/api/api.h; these are the engine's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/api/api.h"

enum : uint16_t {
  GFX_PALETTE_BYTES = 768,  // 256 entries of red, green, blue
  GFX_COLORS = 256,
};

// Frame bitmap (frame_bitmap.cpp)
bool GfxCreateFrameBitmap();   // false without a platform or when the bitmap cannot be made; white when made
void GfxDestroyFrameBitmap();  // safe when there is none
// Writes each out-argument whose address is not null; nothing without a platform.
void GfxLockFrameBitmap(uint16_t** pixels, int16_t* width, int16_t* height, uint8_t* bitsPerPixel);

// Graphics state (gfx_state.cpp)
bool GfxInitialize();          // false when a table or the screen surface is refused; releases what it made
void GfxShutdown();            // releases what is present; safe after a failed GfxInitialize

// Palette (palette.cpp)
void GfxBuildDefaultPalette(uint8_t* rgb768);  // the 6 x 6 x 6 cube, greys and blacks of start-up
uint8_t GfxNearestColor(uint8_t red, uint8_t green, uint8_t blue);  // highest index among the nearest; white 0, black 255
uint32_t GfxRGBAOf565(uint16_t color);  // red, green, blue, 255 as bytes in memory, each channel widened to 8 bits

// Surfaces and the draw target (surface.cpp, draw_target.cpp)
Surface* GfxWrapPixels(int16_t width, int16_t height, uint8_t* pixels);  // null for null pixels or when refused
void GfxResetClip();                                // clipRect = the whole target; nothing without one
void GfxFillRect(const GfxRect* rect, uint8_t index);  // the part inside the target; nothing without one

// Colour pairs (color_pairs.cpp): colorPairs for the 5-6-5 present. Making
// them (256 KB written) costs about a quarter of a whole conversion and
// more than they save on one, so a palette that changes at every present
// (a fade) goes without them.
enum : uint8_t {
  GFX_PAIRS_STALE,  // the palette changed since the last present
  GFX_PAIRS_DUE,    // the palette has held over a present: made at the next
  GFX_PAIRS_READY,  // they agree with colorTable
};
bool GfxCreateColorPairs();    // false when refused (the present then uses colorTable alone); stale when made
void GfxDestroyColorPairs();   // safe when there are none
void GfxUpdateColorPairs();    // made from colorTable when due; nothing without them

// Changed blocks (present_blocks.cpp)
enum : uint16_t { GFX_PRESENT_BLOCK = 32 };  // pixels compared and converted together
// Sets bit b % 64 of changed[b / 64] for each of the first `blocks` 32-byte
// blocks of source that differs from shown and copies it into shown; clears
// every other bit of the (blocks + 63) / 64 words.
void GfxMarkChangedBlocks(const uint8_t* source, uint8_t* shown, size_t blocks, uint64_t* changed);
// The same without the processor's wider vectors (AVX2), as on a processor without them.
void GfxMarkChangedBlocksPlain(const uint8_t* source, uint8_t* shown, size_t blocks, uint64_t* changed);

// Presentation (present.cpp, convert565.cpp)
void GfxPresentRect(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy);  // null surface ignored
// Converts rect of the surface to the frame bitmap at (dx, dy), clipped to
// both; a negative destination moves the source start instead. A present of
// the whole screen surface converts only the 32-pixel blocks whose indices
// changed since the last such present; anything else converts in full and
// makes the next whole present convert in full too.
void GfxConvert565(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy);
// The same into an RGBA frame bitmap through colorTableRGBA. A whole present
// also narrows presentShown to the rows and columns of the blocks it
// converted (nothing when none changed): the window copy takes only those.
void GfxConvertRGBA(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy);
// The frame bitmap or the palette changed behind the presents: the next
// present converts in full. Whoever writes the frame bitmap but a present
// calls it.
void GfxFrameTouched();
void GfxBlitToWindow(GfxRect* rect);  // clamps rect to the bitmap in place, then copies it to the window
void GfxRepaint();                    // copies the whole frame bitmap to the window, converting nothing
