// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a 5-6-5 frame as an RGB PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/platform/backend.h"

// Writes a 5-6-5 frame to disk through libpng one row at a time, widening each pixel to 8-bit RGB
// in a single reused row buffer, and returns true only if both the encoding and the closing of the
// file succeed.
bool PlatSavePng(const char* path, const uint16_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // Built before setjmp, so a jump back from a libpng error doesn't skip its destructor.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // libpng reports an error by jumping back here with a nonzero value, which leads past the
  // writing to the cleanup with ok still false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        uint16_t v = pixels[static_cast<size_t>(y) * width + x];
        uint8_t r = static_cast<uint8_t>((v >> 11) & 0x1F);
        uint8_t g = static_cast<uint8_t>((v >> 5) & 0x3F);
        uint8_t b = static_cast<uint8_t>(v & 0x1F);
        // The top bits are repeated in the low ones so that full scale stays full: 31 gives 248 |
        // 7 = 255, where the shift alone would stop at 248.
        row[x * 3 + 0] = static_cast<png_byte>((r << 3) | (r >> 2));
        row[x * 3 + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
        row[x * 3 + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  // fclose stands first so that it runs even after a failure; it also flushes buffered bytes, so a
  // full disk may show only here.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}
