// SPDX-License-Identifier: GPL-3.0-or-later
// The game record is the preferences file's byte image: fields land at their
// offsets, little-endian.
#include <gtest/gtest.h>

#include <cstring>

#include "game/play/play.h"
#include "game/sound/sound.h"

// Fills a zeroed record with values whose bytes all differ within a field, then reads the struct
// as raw memory. For example, buttonsPrev 0x0A0B0C0D has to show 0x0D at 152 and 0x0A at 155.
TEST(GameRecordImage, FieldsLandAtTheirOffsetsLittleEndian) {
  GameRecord rec;
  std::memset(&rec, 0, sizeof rec);
  rec.savedEffectVolume = 0x21;
  rec.buttonsPrev = 0x0A0B0C0D;
  rec.playState = 0x1716;
  rec.score = 0x1234;
  rec.rooms[100][129] = 0x5E;
  rec.deathStart = 0xA1A2A3A4;
  rec.popupStart = 0xB1B2B3B4;
  rec.songIndex = 0x33;
  rec.layoutMark = 1;
  struct Case {
    size_t offset;
    uint8_t value;
  } cases[] = {{45, 0x21},    {152, 0x0D},   {155, 0x0A},   {170, 0x16},   {171, 0x17},   {178, 0x34},
               {179, 0x12},   {13363, 0x5E}, {13424, 0xA4}, {13427, 0xA1}, {13484, 0xB4}, {33688, 0x33},
               {33695, 0x01}};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rec);
  for (const Case& c : cases) EXPECT_EQ(bytes[c.offset], c.value) << c.offset;
  // Catches a change of length after the last checked offset, which the byte checks would miss.
  EXPECT_EQ(sizeof rec, 33700u);
}
