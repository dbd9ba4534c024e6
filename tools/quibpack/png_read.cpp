// SPDX-License-Identifier: GPL-3.0-or-later
// Indexed PNG reader (colour type 3, any bit depth) through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/quibpack/quibpack.h"

namespace {

// What the libpng pass hands back; plain data only, since libpng reports
// errors by a long jump out of its own calls.
struct PngRaw {
  int width;
  int height;
  int colorType;
  uint8_t* pixels;  // malloc'd, width * height
  png_bytep* rows;  // malloc'd row pointers into pixels
  uint8_t palette[768];
  // Number of colours in the file's palette, which may be below 256.
  int paletteCount;
  // Stays empty if reading fails without libpng reporting an error.
  char message[200];
};

// Saves the text in the PngRaw registered as the error pointer, then jumps back to the setjmp in
// ReadPngRaw. It must not return, as libpng does not expect to continue after an error.
void OnPngError(png_structp png, png_const_charp message) {
  PngRaw* raw = static_cast<PngRaw*>(png_get_error_ptr(png));
  std::snprintf(raw->message, sizeof raw->message, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Returns false on a libpng failure. True means either a decoded image or, with pixels still null,
// a colour type or size that was turned down. The buffers in raw belong to the caller in every
// case, so the error path frees only libpng's own structures.
bool ReadPngRaw(std::FILE* file, PngRaw* raw) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, raw, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the first pass and nonzero when OnPngError jumps back here. png and info are
  // set before it and not changed until cleanup, so their values still hold after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  raw->width = int(png_get_image_width(png, info));
  raw->height = int(png_get_image_height(png, info));
  raw->colorType = png_get_color_type(png, info);
  // Checked before any allocation, which limits the pixel buffer to 8192 * 8192 + 1 bytes.
  if (raw->colorType != PNG_COLOR_TYPE_PALETTE || raw->width > 8192 || raw->height > 8192) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;  // the caller reports the colour type or the size
  }
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) != 0) {
    raw->paletteCount = count;
    for (int i = 0; i < count && i < 256; i++) {
      raw->palette[3 * i] = palette[i].red;
      raw->palette[3 * i + 1] = palette[i].green;
      raw->palette[3 * i + 2] = palette[i].blue;
    }
  }
  // Unpacks 1, 2 and 4-bit indices to one byte per pixel, so a row takes exactly width bytes. It
  // has to be requested before png_read_update_info.
  png_set_packing(png);
  png_read_update_info(png, info);
  raw->pixels = static_cast<uint8_t*>(std::malloc(size_t(raw->width) * raw->height + 1));
  raw->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (raw->height + 1)));
  // png_error does not return; it takes the same jump as a decoding error.
  if (raw->pixels == nullptr || raw->rows == nullptr) png_error(png, "out of memory");
  for (int y = 0; y < raw->height; y++) raw->rows[y] = raw->pixels + size_t(y) * raw->width;
  png_read_image(png, raw->rows);
  // Reads the chunks after the image data; an error there fails the whole read.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool PngReadIndexed(const std::string& path, IndexedImage* image, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return (*error = path + ": cannot be read", false);
  // The zero fill matters: null pixels marks an image that was not decoded, and null pointers can
  // go to free below.
  PngRaw* raw = static_cast<PngRaw*>(std::calloc(1, sizeof(PngRaw)));
  if (raw == nullptr) {
    std::fclose(file);
    return (*error = path + ": out of memory", false);
  }
  const bool read = ReadPngRaw(file, raw);
  std::fclose(file);
  bool ok = false;
  // The order of the tests counts: a wrong colour type also leaves pixels null, so it must be
  // ruled out before null can mean too large.
  if (!read) {
    *error = path + ": not a readable PNG (" + raw->message + ")";
  } else if (raw->colorType != PNG_COLOR_TYPE_PALETTE) {
    *error = path + ": colour type " + std::to_string(raw->colorType) + ", expected 3 (indexed)";
  } else if (raw->pixels == nullptr) {
    *error = path + ": " + std::to_string(raw->width) + " x " + std::to_string(raw->height) + " is too large";
  } else {
    image->width = raw->width;
    image->height = raw->height;
    image->pixels.assign(raw->pixels, raw->pixels + size_t(raw->width) * raw->height);
    image->palette.assign(raw->palette, raw->palette + 3 * raw->paletteCount);
    ok = true;
  }
  // Every outcome of the read ends up here, including a jump that came after only one buffer was
  // allocated.
  std::free(raw->rows);
  std::free(raw->pixels);
  std::free(raw);
  return ok;
}
