// SPDX-License-Identifier: GPL-3.0-or-later
// The resources built into the program: every catalogued picture, the
// palette, the effects and the palm messages, as the game will read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/data.h"
#include "game/formats/formats.h"

namespace {
// Looks up resources by id in the built-in pack and checks their sizes and contents against the
// catalogue and the fixed layouts. Each test asserts that the lookup worked before it reads
// through the returned pointer, since Find hands back data and size only through its arguments.
bool Find(ResourceId id, const uint8_t** data, uint32_t* size) {
  return ResPackFind(ResBuiltinPack(), id, data, size);
}

// The range from 0 to Z also takes in the signs between the digits and the capitals, such as the
// colon and the question mark. Lower case and the dollar sign fall outside it.
bool InFontSet(char c) { return c == ' ' || (c >= '0' && c <= 'Z'); }
}  // namespace

TEST(ShippedAssets, EveryCataloguedImageIsBuiltInWithItsSizeAndFrames) {
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  int images = 0;
  for (uint16_t i = 0; i < count; i++) {
    const CatalogueEntry& e = entries[i];
    if (e.form != CAT_RAW_IMAGE && e.form != CAT_PICTURE) continue;
    images++;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(Find(e.id, &data, &size)) << e.id << " " << e.what;
    if (e.width != 0) {
      // Stops the test before the remainder below could divide by zero. A sheet 60 high with
      // frames of 20 passes, with frames of 25 it fails.
      ASSERT_GT(e.frameHeight, 0) << e.id;
      EXPECT_EQ(e.height % e.frameHeight, 0) << e.id << ": frames do not divide the sheet";
    }
    if (e.form == CAT_RAW_IMAGE) {
      EXPECT_EQ(size, e.size) << e.id << " " << e.what;
    } else {
      // A packed picture has to fill the whole screen, 160 * 160 = 25600 bytes, so the buffer is
      // made to that size.
      std::vector<uint8_t> picture(160 * 160);
      EXPECT_EQ(S404UnpackedSize(data, size), picture.size()) << e.id;
      EXPECT_TRUE(S404Decrunch(data, size, picture.data(), static_cast<uint32_t>(picture.size()))) << e.id;
    }
  }
  // Without this count an empty catalogue would pass the loop unnoticed.
  EXPECT_EQ(images, 89);
  for (ResourceId absent : {1010, 1015, 1060, 1800, 1806, 1807}) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(Find(absent, &data, &size)) << absent;
  }
}

TEST(ShippedAssets, PaletteHasItsFixedEntries) {
  const uint8_t* rgb = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(Find(1000, &rgb, &size));
  // 256 colours of three bytes each; entry 28 therefore sits at bytes 84 to 86.
  ASSERT_EQ(size, 768u);
  struct Fixed {
    int index;
    uint8_t r, g, b;
  } fixed[] = {{0, 0, 0, 0}, {1, 255, 255, 255}, {28, 0, 0, 0}};
  for (const Fixed& f : fixed) {
    EXPECT_EQ(rgb[3 * f.index], f.r) << f.index;
    EXPECT_EQ(rgb[3 * f.index + 1], f.g) << f.index;
    EXPECT_EQ(rgb[3 * f.index + 2], f.b) << f.index;
  }
}

TEST(ShippedAssets, AllThirtyTwoEffectsAreThere) {
  for (ResourceId id = 7000; id < 7032; id++) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(Find(id, &data, &size)) << id;
    EXPECT_GT(size, 0u) << id;
    EXPECT_LE(size, 64000u) << id;
  }
}

TEST(ShippedAssets, PalmMessagesHaveTheFixedLayout) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(Find(2100, &data, &size));
  // 62 messages of 484 bytes make 30008, and the 7 bytes of the end mark bring it to 30015.
  ASSERT_EQ(size, 30015u);
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int n = 0; n < 62; n++) {
    // Eight characters and the closing null.
    char header[9];
    std::snprintf(header, sizeof header, "//%02d//\r\n", n);
    ASSERT_EQ(text.substr(484 * n, 8), header) << n;
    for (int i = 0; i < 14; i++) {
      std::string line = text.substr(484 * n + 8 + 34 * i, 34);
      ASSERT_EQ(line.substr(31), "$\r\n") << n << ":" << i;
      for (char c : line.substr(0, 31)) ASSERT_TRUE(InFontSet(c)) << n << ":" << i << " '" << c << "'";
    }
  }
  EXPECT_EQ(text.substr(484 * 62), "//EOF//");
  // the tutorial comes first and says something
  EXPECT_NE(text.substr(8, 31).find_first_not_of(' '), std::string::npos);
}
