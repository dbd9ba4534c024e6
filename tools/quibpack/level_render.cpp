// SPDX-License-Identifier: GPL-3.0-or-later
// A whole level as one picture: every room drawn by a painter, laid out in
// the level's grid, with the grid lines and the marks of exits, dark,
// secret and absent rooms in the palette's nearest colours.
#include <algorithm>
#include <climits>
#include <vector>

#include "tools/quibpack/quibpack.h"

namespace {

// Draws a level model into one indexed picture and cuts blocks of rooms out of such a picture.
// LevelRender turns six mark colours into palette indices, floods the picture with the grid
// colour, then has the painter draw each present room into one shared field, from which the room's
// band is copied into its grid place. Marks go on after the copy, so they cover room pixels, and
// the exit comes last, over the secret frame. LevelCrop relies on the same spacing: one grid line
// before each room and one closing line.
enum : int {
  EXIT_BAR = 3,        // pixels thick
  EXIT_ARROW = 9,      // half width of the arrow head
  BADGE = 9,           // corner squares
  DASH = 6,            // secret frame: dash and gap length
  FRAME_WIDTH = 2,
  HATCH_STEP = 8,
};

// Palette indices, looked up once per picture so that drawing a mark is a plain byte write.
struct Marks {
  uint8_t grid, hatch, black, exit, dark, secret;
};

// The palette entry nearest to an RGB colour (entry 0, transparent, is skipped).
uint8_t Nearest(const std::vector<uint8_t>& palette, int r, int g, int b) {
  // Starts at entry 1, which is also the answer for a palette of fewer than two entries. The
  // strict comparison below lets the lowest index win a tie.
  int best = 1, bestDistance = INT_MAX;
  for (int i = 1; i < int(palette.size() / 3); i++) {
    const int dr = palette[3 * i] - r, dg = palette[3 * i + 1] - g, db = palette[3 * i + 2] - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return uint8_t(best);
}

struct Canvas {
  IndexedImage* image;
  void Put(int x, int y, uint8_t index) {
    // Clipping here lets the callers draw without checking bounds themselves.
    if (x >= 0 && y >= 0 && x < image->width && y < image->height) image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = index;
  }
  void Fill(int x, int y, int w, int h, uint8_t index) {
    for (int j = 0; j < h; j++) {
      for (int i = 0; i < w; i++) Put(x + i, y + j, index);
    }
  }
};

void MarkExit(Canvas* canvas, int x0, int y0, uint8_t exit, uint8_t index) {
  const int w = LEVEL_PICTURE_ROOM_WIDTH, h = LEVEL_PICTURE_ROOM_HEIGHT;
  for (int d = 0; d < EXIT_ARROW; d++) {
    // With EXIT_ARROW 9, d runs from 0 to 8 and the head from 18 pixels wide down to 2. For
    // EXIT_UP the rows go from y0 + 12 up to y0 + 4, just inside the bar on rows 0 to 2.
    const int half = EXIT_ARROW - d;  // arrow head narrowing towards the edge
    switch (exit) {
      case EXIT_UP: canvas->Fill(x0 + w / 2 - half, y0 + EXIT_BAR + EXIT_ARROW - d, 2 * half, 1, index); break;
      case EXIT_DOWN: canvas->Fill(x0 + w / 2 - half, y0 + h - EXIT_BAR - EXIT_ARROW + d, 2 * half, 1, index); break;
      case EXIT_LEFT: canvas->Fill(x0 + EXIT_BAR + EXIT_ARROW - d, y0 + h / 2 - half, 1, 2 * half, index); break;
      case EXIT_RIGHT: canvas->Fill(x0 + w - EXIT_BAR - EXIT_ARROW + d, y0 + h / 2 - half, 1, 2 * half, index); break;
      // A value that names no edge leaves on the first pass, so LevelRender can call this for each
      // present room.
      default: return;
    }
  }
  if (exit == EXIT_UP) canvas->Fill(x0, y0, w, EXIT_BAR, index);
  if (exit == EXIT_DOWN) canvas->Fill(x0, y0 + h - EXIT_BAR, w, EXIT_BAR, index);
  if (exit == EXIT_LEFT) canvas->Fill(x0, y0, EXIT_BAR, h, index);
  if (exit == EXIT_RIGHT) canvas->Fill(x0 + w - EXIT_BAR, y0, EXIT_BAR, h, index);
}

void MarkSecret(Canvas* canvas, int x0, int y0, uint8_t index) {
  const int w = LEVEL_PICTURE_ROOM_WIDTH, h = LEVEL_PICTURE_ROOM_HEIGHT;
  for (int i = 0; i < w; i++) {
    // Pixels 0 to 5 are drawn, 6 to 11 left open, 12 to 17 drawn again.
    if ((i / DASH) % 2 != 0) continue;
    canvas->Fill(x0 + i, y0, 1, FRAME_WIDTH, index);
    canvas->Fill(x0 + i, y0 + h - FRAME_WIDTH, 1, FRAME_WIDTH, index);
  }
  for (int j = 0; j < h; j++) {
    if ((j / DASH) % 2 != 0) continue;
    canvas->Fill(x0, y0 + j, FRAME_WIDTH, 1, index);
    canvas->Fill(x0 + w - FRAME_WIDTH, y0 + j, FRAME_WIDTH, 1, index);
  }
  // Starts at x0 + 13, two pixels right of the dark badge (x0 + 2 to x0 + 10), so a room that is
  // both dark and secret shows both.
  canvas->Fill(x0 + FRAME_WIDTH + BADGE + 2, y0 + FRAME_WIDTH, BADGE, BADGE, index);
}

void DrawAbsent(Canvas* canvas, int x0, int y0, const Marks& marks) {
  for (int j = 0; j < LEVEL_PICTURE_ROOM_HEIGHT; j++) {
    for (int i = 0; i < LEVEL_PICTURE_ROOM_WIDTH; i++) {
      // i + j is constant along a diagonal, so the hatch lines lie 8 pixels apart and start alike
      // in each absent room.
      canvas->Put(x0 + i, y0 + j, (i + j) % HATCH_STEP == 0 ? marks.hatch : marks.black);
    }
  }
}

// The room area of the field, dimmed to every other pixel for a dark room.
void CopyRoom(Canvas* canvas, int x0, int y0, const uint8_t* field, bool dark, const Marks& marks) {
  for (int j = 0; j < LEVEL_PICTURE_ROOM_HEIGHT; j++) {
    for (int i = 0; i < LEVEL_PICTURE_ROOM_WIDTH; i++) {
      // The field is FRAME_SIZE wide and the room begins ROOM_TOP rows down; the rows above are
      // left out of the picture.
      const uint8_t pixel = field[(ROOM_TOP + j) * FRAME_SIZE + i];
      canvas->Put(x0 + i, y0 + j, dark && (i + j) % 2 != 0 ? marks.black : pixel);
    }
  }
}

}  // namespace

bool LevelRender(const LevelModel& model, const LevelPainter& painter, const std::vector<uint8_t>& palette,
                 IndexedImage* picture, std::string* error) {
  if (palette.size() != 768) {
    *error = "the game palette is missing";
    return false;
  }
  // The room list must fill the grid exactly, because column and row are worked out from the list
  // index. A positive width also keeps that division valid.
  if (painter.drawRoom == nullptr || model.width <= 0 || model.height <= 0 ||
      model.rooms.size() != size_t(model.width) * size_t(model.height)) {
    *error = "nothing to draw the rooms with";
    return false;
  }
  const Marks marks{Nearest(palette, 128, 128, 128), Nearest(palette, 60, 60, 60), Nearest(palette, 0, 0, 0),
                    Nearest(palette, 0, 230, 0),     Nearest(palette, 40, 80, 255), Nearest(palette, 255, 0, 255)};
  const int stepX = LEVEL_PICTURE_ROOM_WIDTH + LEVEL_PICTURE_GRID, stepY = LEVEL_PICTURE_ROOM_HEIGHT + LEVEL_PICTURE_GRID;
  *picture = IndexedImage();
  picture->width = model.width * stepX + LEVEL_PICTURE_GRID;
  picture->height = model.height * stepY + LEVEL_PICTURE_GRID;
  // The grid lines are simply what the rooms leave uncovered of this fill.
  picture->pixels.assign(size_t(picture->width) * size_t(picture->height), marks.grid);
  picture->palette = palette;
  Canvas canvas{picture};
  std::vector<uint8_t> field(size_t(FRAME_SIZE) * FRAME_SIZE);
  for (int k = 0; k < int(model.rooms.size()); k++) {
    // In a level 3 rooms wide, k = 4 is column 1, row 1.
    const int x0 = LEVEL_PICTURE_GRID + (k % model.width) * stepX, y0 = LEVEL_PICTURE_GRID + (k / model.width) * stepY;
    const LevelRoom& room = model.rooms[size_t(k)];
    if (!room.present) {
      DrawAbsent(&canvas, x0, y0, marks);
      continue;
    }
    // The field is reused, so without clearing it the last room would show wherever the painter
    // writes nothing.
    std::fill(field.begin(), field.end(), 0);
    if (!painter.drawRoom(painter.context, model, k, field.data())) {
      *error = "room " + std::to_string(k % model.width) + "," + std::to_string(k / model.width) + " could not be drawn";
      return false;
    }
    CopyRoom(&canvas, x0, y0, field.data(), room.record.dark != 0, marks);
    if (room.record.dark) canvas.Fill(x0 + FRAME_WIDTH, y0 + FRAME_WIDTH, BADGE, BADGE, marks.dark);
    if (room.record.secret != SECRET_NONE) MarkSecret(&canvas, x0, y0, marks.secret);
    MarkExit(&canvas, x0, y0, room.record.exit, marks.exit);
  }
  return true;
}

// The corners are inclusive and may come in either order. The crop must be a different image from
// the picture, since it is emptied before the copy.
bool LevelCrop(const IndexedImage& picture, int c0, int r0, int c1, int r1, IndexedImage* crop) {
  const int stepX = LEVEL_PICTURE_ROOM_WIDTH + LEVEL_PICTURE_GRID, stepY = LEVEL_PICTURE_ROOM_HEIGHT + LEVEL_PICTURE_GRID;
  if (c1 < c0) std::swap(c0, c1);
  if (r1 < r0) std::swap(r0, r1);
  // Undoes the size formula of LevelRender: width = columns * stepX + one grid line.
  const int columns = (picture.width - LEVEL_PICTURE_GRID) / stepX, rows = (picture.height - LEVEL_PICTURE_GRID) / stepY;
  if (c0 < 0 || r0 < 0 || c1 >= columns || r1 >= rows) return false;
  *crop = IndexedImage();
  crop->width = (c1 - c0 + 1) * stepX + LEVEL_PICTURE_GRID;
  crop->height = (r1 - r0 + 1) * stepY + LEVEL_PICTURE_GRID;
  crop->palette = picture.palette;
  crop->pixels.resize(size_t(crop->width) * size_t(crop->height));
  for (int y = 0; y < crop->height; y++) {
    // c0 * stepX is the grid line left of the first room, not the room itself, so the crop gets
    // its own border on all four sides.
    const auto from = picture.pixels.begin() + long(size_t(r0 * stepY + y) * size_t(picture.width) + size_t(c0 * stepX));
    std::copy(from, from + crop->width, crop->pixels.begin() + long(size_t(y) * size_t(crop->width)));
  }
  return true;
}
