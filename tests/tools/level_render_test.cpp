// SPDX-License-Identifier: GPL-3.0-or-later
// Level pictures from a painter that fills each room with a colour of its
// own: where each room lands in the grid, and the painter's failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Room k's play field: index 100 + k over the room area, 7 over the HUD rows.
bool FillRoom(void*, const LevelModel&, int room, uint8_t* field) {
  const int pitch = FRAME_SIZE, top = ROOM_TOP, height = ROOM_HEIGHT;
  std::fill(field, field + pitch * pitch, uint8_t(7));
  std::fill(field + top * pitch, field + (top + height) * pitch, uint8_t(100 + room));
  return true;
}

bool Refuse(void*, const LevelModel&, int, uint8_t*) { return false; }

std::vector<uint8_t> GreyPalette() {
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 768; i++) rgb[size_t(i)] = uint8_t(i / 3);
  return rgb;
}

}  // namespace

TEST(LevelRender, EachRoomSitsAtItsColumnAndRow) {
  LevelModel model;
  ASSERT_TRUE(LevelCreate(2, &model));  // 5 x 8 rooms
  const int present[] = {0, 4, 7, 33, 38};
  for (int k : present) model.rooms[size_t(k)].present = true;
  LevelPainter painter;
  painter.drawRoom = FillRoom;
  IndexedImage picture;
  std::string error;
  ASSERT_TRUE(LevelRender(model, painter, GreyPalette(), &picture, &error)) << error;
  ASSERT_EQ(picture.width, 5 * 161 + 1);
  ASSERT_EQ(picture.height, 8 * 131 + 1);
  auto at = [&](int x, int y) { return int(picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)]); };
  for (int k : present) {
    const int x0 = 1 + 161 * (k % 5), y0 = 1 + 131 * (k / 5);
    // the whole room area, and none of the HUD rows; the grid line around it
    EXPECT_EQ(at(x0 + 80, y0 + 65), 100 + k) << k;
    EXPECT_EQ(at(x0 + 159, y0 + 129), 100 + k) << k;
    EXPECT_EQ(at(x0 + 80, y0 - 1), at(0, 0)) << k;
    EXPECT_EQ(at(x0 + 160, y0 + 65), at(0, 0)) << k;
  }
  EXPECT_NE(at(1 + 161 * 1 + 80, 1 + 65), 101);  // room 1,0 is absent

  painter.drawRoom = Refuse;
  EXPECT_FALSE(LevelRender(model, painter, GreyPalette(), &picture, &error));
  EXPECT_EQ(error, "room 0,0 could not be drawn");
  EXPECT_FALSE(LevelRender(model, painter, std::vector<uint8_t>(10), &picture, &error));
}
