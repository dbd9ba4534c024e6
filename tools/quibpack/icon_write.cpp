// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop icon: the hero's standing frame from a resource pack, on a
// transparent square, scaled by whole pixels, as an RGBA PNG.
#include <png.h>

#include <cstdio>

#include "tools/quibpack/quibpack.h"

namespace {

// Turns a resource pack into a square PNG icon. IconWrite unpacks the entries, checks that palette
// and hero image are long enough, and passes them to DrawGrid, which produces a small RGBA grid;
// WriteRgbaPng then enlarges that grid while writing it. The length checks have to come first,
// because DrawGrid indexes both vectors without testing bounds.
enum : int {
  ICON_PALETTE = 1000,      // 768 bytes RGB
  ICON_HERO = 1500,         // frames of 10 x 15, stacked
  ICON_HERO_WIDTH = 10,
  ICON_HERO_HEIGHT = 15,
  ICON_STANDING_FRAME = 1,
  ICON_GRID = 16,           // the drawing is 16 x 16 before scaling
  ICON_HERO_X = 3,          // where the frame sits in the grid
  ICON_HERO_Y = 0,
  ICON_OUTLINE = 1,         // pixels of dark outline around the figure
};

// The result points into entries, so it is valid only while that vector lives unchanged. With
// duplicate ids the first entry wins.
const std::vector<uint8_t>* Find(const std::vector<PackEntry>& entries, int id) {
  for (const PackEntry& e : entries) {
    if (e.id == id) return &e.bytes;
  }
  return nullptr;
}

// RGBA of the 16 x 16 grid: the frame, with a dark rim so that it reads on any panel.
std::vector<uint8_t> DrawGrid(const std::vector<uint8_t>& palette, const std::vector<uint8_t>& hero) {
  std::vector<uint8_t> rgba(ICON_GRID * ICON_GRID * 4, 0);
  auto at = [&](int x, int y) -> uint8_t {
    const int fx = x - ICON_HERO_X, fy = y - ICON_HERO_Y;
    // Everything outside the frame reads as transparent, so the rim test below may ask for
    // neighbours such as x = -1.
    if (fx < 0 || fy < 0 || fx >= ICON_HERO_WIDTH || fy >= ICON_HERO_HEIGHT) return 0;
    // Frames are stacked, so frame 1 starts at row 15, which is byte 150.
    return hero[size_t(ICON_STANDING_FRAME * ICON_HERO_HEIGHT + fy) * ICON_HERO_WIDTH + fx];
  };
  for (int y = 0; y < ICON_GRID; y++) {
    for (int x = 0; x < ICON_GRID; x++) {
      uint8_t* out = &rgba[size_t(y * ICON_GRID + x) * 4];
      const uint8_t index = at(x, y);
      if (index != 0) {
        for (int c = 0; c < 3; c++) out[c] = palette[index * 3 + c];
        out[3] = 255;
        continue;
      }
      // A transparent pixel joins the rim when one of its eight neighbours is drawn. The frame
      // fills columns 3..12 and rows 0..14, so the rim can reach columns 2..13 and row 15, but has
      // no row above the figure.
      bool rim = false;
      for (int dy = -ICON_OUTLINE; dy <= ICON_OUTLINE; dy++) {
        for (int dx = -ICON_OUTLINE; dx <= ICON_OUTLINE; dx++) rim = rim || at(x + dx, y + dy) != 0;
      }
      if (rim) out[3] = 200;  // black, mostly opaque
    }
  }
  return rgba;
}

bool WriteRgbaPng(const std::string& path, const std::vector<uint8_t>& grid, int scale) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const int side = ICON_GRID * scale;
  std::vector<png_byte> row(size_t(side) * 4);
  bool ok = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips the block and
  // goes on to the cleanup. ok turns true only after the last write call, so a jump finds it still
  // false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; y++) {
      for (int x = 0; x < side; x++) {
        // Integer division repeats each grid pixel: at scale 3, output columns 0..2 read grid
        // column 0 and 3..5 read column 1.
        const uint8_t* in = &grid[size_t((y / scale) * ICON_GRID + x / scale) * 4];
        for (int c = 0; c < 4; c++) row[size_t(x) * 4 + c] = in[c];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return (std::fclose(file) == 0) && ok;
}

}  // namespace

bool IconWrite(const std::vector<uint8_t>& pack, int size, const std::string& path, std::string* error) {
  std::vector<PackEntry> entries;
  if (!PackRead(pack, &entries)) return *error = "not a resource pack", false;
  // The scale must be a whole number of at least 1: size 48 gives 3, size 40 is refused.
  if (size < ICON_GRID || size % ICON_GRID != 0) {
    return *error = "icon size must be a multiple of " + std::to_string(ICON_GRID), false;
  }
  const std::vector<uint8_t>* palette = Find(entries, ICON_PALETTE);
  const std::vector<uint8_t>* hero = Find(entries, ICON_HERO);
  // Frames 0 and 1 must both be present, 2 * 10 * 15 = 300 bytes, although only frame 1 is drawn.
  const size_t heroNeeded = size_t(ICON_STANDING_FRAME + 1) * ICON_HERO_WIDTH * ICON_HERO_HEIGHT;
  if (palette == nullptr || palette->size() < 768) return *error = "the pack has no palette", false;
  if (hero == nullptr || hero->size() < heroNeeded) return *error = "the pack has no hero image", false;
  if (!WriteRgbaPng(path, DrawGrid(*palette, *hero), size / ICON_GRID)) return *error = path + ": cannot be written", false;
  return true;
}
