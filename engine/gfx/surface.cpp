// SPDX-License-Identifier: GPL-3.0-or-later
// Surfaces: a tracked record around a tracked (or borrowed) pixel block.
#include <cstring>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

// Makes, wraps and frees surfaces that hold one byte for each pixel. Creating one allocates the
// pixels and hands them to the wrapping call, which builds a zeroed record around them; only then
// is the record marked as the pixels' owner. That mark decides at freeing whether the pixel block
// goes with the record or stays with whoever lent it.
enum : uint32_t {
  SURFACE_PIXEL_FLAGS = 0,   // allocation flags of a pixel block
  SURFACE_RECORD_FLAGS = 1,  // of a Surface record
};

Surface* GfxCreateSurface(int16_t width, int16_t height) {
  // Cast to unsigned, a side of -1 would become 4,294,967,295. With both sides at most 32,767 the
  // product fits in 32 bits.
  if (width < 0 || height < 0) return nullptr;
  uint32_t size = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  auto* pixels = static_cast<uint8_t*>(SysAllocBlock(size, SURFACE_PIXEL_FLAGS));
  if (pixels == nullptr) return nullptr;
  Surface* surface = GfxWrapPixels(width, height, pixels);
  if (surface == nullptr) {
    SysFree(pixels);
    return nullptr;
  }
  // Set after the wrap, which clears it; otherwise GfxFreeSurface would leave the pixels
  // allocated.
  surface->ownsPixels = 1;
  return surface;
}

Surface* GfxWrapPixels(int16_t width, int16_t height, uint8_t* pixels) {
  if (pixels == nullptr) return nullptr;
  auto* surface = static_cast<Surface*>(SysAllocBlock(sizeof(Surface), SURFACE_RECORD_FLAGS));
  if (surface == nullptr) return nullptr;
  std::memset(surface, 0, sizeof *surface);
  surface->width = width;
  surface->height = height;
  surface->pixels = pixels;
  surface->ownsPixels = 0;
  return surface;
}

void GfxFreeSurface(Surface* surface) {
  if (surface == nullptr) return;
  if (surface->ownsPixels != 0 && surface->pixels != nullptr) {
    SysFree(surface->pixels);
    surface->pixels = nullptr;
  }
  SysFree(surface);
}

void GfxGetSurfaceInfo(const Surface* surface, uint8_t** pixels, int16_t* width, int16_t* height) {
  if (surface == nullptr) return;
  if (pixels != nullptr) *pixels = surface->pixels;
  if (width != nullptr) *width = surface->width;
  if (height != nullptr) *height = surface->height;
}
