// SPDX-License-Identifier: GPL-3.0-or-later
// Indexed PNG writer (colour type 3, 8 bits) through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "tools/quibpack/quibpack.h"

namespace {

// Plain data only across the libpng calls, which report errors by a long jump.
bool WriteRows(std::FILE* file, const IndexedImage& image, png_color* colours, int count, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // An error in a libpng call below jumps back here with a nonzero value, so the block is skipped,
  // ok stays false and the cleanup still runs.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, uint32_t(image.width), uint32_t(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, count);
    // Writes the header and palette set above, so both must be set before this call.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return ok;
}

}  // namespace

bool PngWriteIndexed(const std::string& path, const IndexedImage& image) {
  const int count = int(image.palette.size() / 3);
  // The sign checks come first because a negative size would turn huge as size_t; multiplying in
  // size_t keeps large images from overflowing int. A 320 x 200 image needs exactly 64000 pixels.
  if (image.width <= 0 || image.height <= 0 || count < 1 || count > 256 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height)) {
    return false;
  }
  std::vector<png_color> colours(static_cast<size_t>(count));
  for (int i = 0; i < count; i++) {
    colours[size_t(i)] = png_color{image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  // libpng takes non-const row pointers, so rows point into this copy, which must stay alive and
  // unresized until WriteRows returns.
  std::vector<uint8_t> pixels = image.pixels;
  for (int y = 0; y < image.height; y++) rows[size_t(y)] = &pixels[size_t(y) * size_t(image.width)];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = WriteRows(file, image, colours.data(), count, rows.data());
  // fclose stands first so the file is closed even after a failed write, and buffered data that
  // cannot be flushed counts as failure. A partial file may remain.
  return std::fclose(file) == 0 && ok;
}
