// SPDX-License-Identifier: GPL-3.0-or-later
// The level commands of quibpack: level-source from a pack and from data
// files, and render-level drawing a level with the game's room drawing over
// the shipped images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace fs = std::filesystem;

namespace {

// Level 1, grid row 0: rooms 0,0 (a wall along the top), 1,0 (dark), 2,0
// (secret, exit up); the rest absent.
std::string TestLevel() {
  std::string text = "level 1\ntiles 0 1\nmap 0\n   +";
  for (int c = 0; c < 3; c++) text += std::string(32, '-') + "+";
  text += "\n";
  for (int r = 0; r < 26; r++) {
    text += (r < 10 ? " " : "") + std::to_string(r) + " |";
    for (int c = 0; c < 3; c++) text += std::string(32, r == 0 ? 'A' : r == 25 ? 'B' : '.') + "|";
    text += "\n";
  }
  text += "   +" + std::string(32, '-') + "+" + std::string(32, '-') + "+" + std::string(32, '-') + "+\n";
  text += "room 0,0\n  background 1\n  item 0: key 1 at 10,20\n";
  text += "room 1,0\n  background 2\n  dark\n";
  text += "room 2,0\n  background 3\n  secret\n  exit up\n  enemy 0: kind 1 left at 5,26\n";
  return text;
}

class LevelToolTest : public ::testing::Test {
 protected:
  std::string dir;
  const std::string tool = QUIBPACK_PATH;
  const std::string assets = std::string(QUIB_SOURCE_DIR) + "/assets";

  void SetUp() override {
    dir = testing::TempDir() + "/quib-levels-" + std::to_string(getpid()) + "-" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir + "/assets/levels");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& relative) const { return dir + "/" + relative; }
  int Run(const std::string& arguments) { return std::system((tool + " " + arguments + " 2>" + Path("err.txt")).c_str()); }
  std::string Text(const std::string& relative) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(FileRead(Path(relative), &bytes)) << relative;
    return std::string(bytes.begin(), bytes.end());
  }
};

}  // namespace

TEST_F(LevelToolTest, LevelSourceComesBackFromAPackAndFromDataFiles) {
  LevelModel model;
  std::string error, expected;
  ASSERT_TRUE(LevelParse(TestLevel(), "test.level", &model, &error)) << error;
  ASSERT_TRUE(LevelWrite(model, &expected, &error)) << error;
  ASSERT_TRUE(FileWriteText(Path("assets/levels/2000-test.level"), expected));
  ASSERT_EQ(Run("build " + Path("assets") + " " + Path("test.pack") + " --quiet >/dev/null"), 0) << Text("err.txt");
  ASSERT_EQ(Run("level-source 1 " + Path("from-pack.level") + " " + Path("test.pack")), 0) << Text("err.txt");
  EXPECT_EQ(Text("from-pack.level"), expected);
  // the two resources as data files: crunched as stored, or plain
  ASSERT_EQ(Run("extract " + Path("test.pack") + " 2000 " + Path("xxxx07d0.bin")), 0);
  ASSERT_EQ(Run("extract " + Path("test.pack") + " 2010 " + Path("xxxx07da.bin")), 0);
  ASSERT_EQ(Run("decrunch " + Path("xxxx07da.bin") + " " + Path("maps.plain")), 0);
  ASSERT_EQ(Run("level-source 1 " + Path("from-files.level") + " " + Path("xxxx07d0.bin") + " " + Path("maps.plain")), 0)
      << Text("err.txt");
  EXPECT_EQ(Text("from-files.level"), expected);
  // the other level is not in the pack; records of the wrong size are refused
  EXPECT_NE(Run("level-source 2 " + Path("x.level") + " " + Path("test.pack")), 0);
  EXPECT_NE(Text("err.txt").find("holds no resource 2020"), std::string::npos) << Text("err.txt");
  EXPECT_NE(Run("level-source 2 " + Path("x.level") + " " + Path("xxxx07d0.bin") + " " + Path("maps.plain")), 0);
  EXPECT_NE(Text("err.txt").find("bytes, expected 5200"), std::string::npos) << Text("err.txt");
}

TEST_F(LevelToolTest, RenderLevelDrawsEveryRoomInTheGrid) {
  ASSERT_TRUE(FileWriteText(Path("test.level"), TestLevel()));
  ASSERT_EQ(Run("render-level " + Path("test.level") + " 1 " + Path("level.png") + " --assets " + assets), 0)
      << Text("err.txt");
  IndexedImage picture, tiles, background;
  std::string error;
  ASSERT_TRUE(PngReadIndexed(Path("level.png"), &picture, &error)) << error;
  ASSERT_EQ(picture.width, 5 * 161 + 1);
  ASSERT_EQ(picture.height, 5 * 131 + 1);
  ASSERT_TRUE(PngReadIndexed(assets + "/images/1200-tiles-rocky-boulders.png", &tiles, &error)) << error;
  ASSERT_TRUE(PngReadIndexed(assets + "/images/1100-bg-cave.png", &background, &error)) << error;
  auto at = [&](int x, int y) { return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)]; };

  // grid lines around and between the rooms
  const uint8_t grid = at(0, 0);
  for (int x = 0; x < picture.width; x++) ASSERT_EQ(at(x, 0), grid) << x;
  for (int y = 0; y < picture.height; y++) ASSERT_EQ(at(161, y), grid) << y;
  // room 0,0 as the game draws it: tile 0 of set 0 along map row 0 over the
  // cave background, which shows where the map is empty (play-field row 30)
  for (int y = 0; y < 5; y++) {
    for (int x = 0; x < 160; x++) {
      const uint8_t tile = tiles.pixels[size_t(y * 5 + x % 5)];
      const uint8_t behind = background.pixels[size_t((20 + y) % 32 * 32 + x % 32)];
      ASSERT_EQ(at(1 + x, 1 + y), tile != 0 ? tile : behind) << x << "," << y;
    }
  }
  for (int x = 0; x < 160; x++) ASSERT_EQ(at(1 + x, 1 + 10), background.pixels[size_t(30 % 32 * 32 + x % 32)]) << x;
  // the dark room is dimmed: every other pixel is one colour
  const uint8_t black = at(162 + 1, 1 + 50);
  for (int y = 20; y < 120; y++) {
    for (int x = 20; x < 140; x++) {
      if ((x + y) % 2 != 0) {
        ASSERT_EQ(at(162 + x, 1 + y), black) << x << "," << y;
      }
    }
  }
  // the exit up of room 2,0: a bar along its top edge, drawn over the secret frame
  for (int x = 0; x < 160; x++) ASSERT_EQ(at(323 + x, 2), at(323, 2)) << x;
  EXPECT_NE(at(323, 2), at(1, 2));
  // in room 2,0 the hero stands at level 1's start (75, 45) and enemy kind 1
  // walks left from cell 5,26 (play-field pixels 25, 130)
  IndexedImage hero, enemy;
  ASSERT_TRUE(PngReadIndexed(assets + "/images/1500-hero.png", &hero, &error)) << error;
  ASSERT_TRUE(PngReadIndexed(assets + "/images/1520-enemy01-grumblob.png", &enemy, &error)) << error;
  for (int y = 0; y < 15; y++) {
    for (int x = 0; x < 15; x++) {
      const uint8_t h = x < 10 ? hero.pixels[size_t(y * 10 + x)] : 0, e = enemy.pixels[size_t(y * 15 + x)];
      if (h != 0) {
        ASSERT_EQ(at(323 + 75 + x, 1 + 45 - 20 + y), h) << x << "," << y;
      }
      if (e != 0) {
        ASSERT_EQ(at(323 + 25 + x, 1 + 130 - 20 + y), e) << x << "," << y;
      }
    }
  }
  // an absent room is hatched in two colours
  const uint8_t hatch = at(484, 1), other = at(485, 1);
  EXPECT_NE(hatch, other);
  EXPECT_EQ(at(484 + 8, 1), hatch);
  EXPECT_EQ(at(484 + 7, 2), hatch);
  EXPECT_EQ(at(484 + 3, 2), other);
  // a source of another level, or without images, is refused
  EXPECT_NE(Run("render-level " + Path("test.level") + " 2 " + Path("x.png") + " --assets " + assets), 0);
  EXPECT_NE(Text("err.txt").find("holds level 1, not 2"), std::string::npos) << Text("err.txt");
  EXPECT_NE(Run("render-level " + Path("test.level") + " 1 " + Path("x.png")), 0);
  EXPECT_NE(Text("err.txt").find("give --assets DIR"), std::string::npos) << Text("err.txt");
  // assets that do not build are refused, not drawn from in part
  fs::create_directories(Path("broken/images"));
  ASSERT_TRUE(FileWriteText(Path("broken/images/1100-bg-cave.png"), "not a picture"));
  EXPECT_NE(Run("render-level " + Path("test.level") + " 1 " + Path("x.png") + " --assets " + Path("broken")), 0);
  EXPECT_NE(Text("err.txt").find("the assets do not build"), std::string::npos) << Text("err.txt");
}

TEST_F(LevelToolTest, RenderLevelCropsToABlockOfRooms) {
  ASSERT_TRUE(FileWriteText(Path("test.level"), TestLevel()));
  const std::string render = "render-level " + Path("test.level") + " 1 ";
  ASSERT_EQ(Run(render + Path("level.png") + " --assets " + assets), 0) << Text("err.txt");
  IndexedImage whole;
  std::string error;
  ASSERT_TRUE(PngReadIndexed(Path("level.png"), &whole, &error)) << error;
  // the corners in either order, the options in either order, one room alone
  struct Case {
    const char* rooms;
    int column, row, columns, rows;
  };
  for (const Case& c : {Case{"1,2-3,4", 1, 2, 3, 3}, Case{"3,4-1,2", 1, 2, 3, 3}, Case{"4,0", 4, 0, 1, 1}}) {
    ASSERT_EQ(Run(render + Path("crop.png") + " --rooms " + c.rooms + " --assets " + assets), 0) << Text("err.txt");
    IndexedImage crop;
    ASSERT_TRUE(PngReadIndexed(Path("crop.png"), &crop, &error)) << error;
    ASSERT_EQ(crop.width, c.columns * 161 + 1) << c.rooms;
    ASSERT_EQ(crop.height, c.rows * 131 + 1) << c.rooms;
    for (int y = 0; y < crop.height; y++) {
      for (int x = 0; x < crop.width; x++) {
        ASSERT_EQ(crop.pixels[size_t(y * crop.width + x)],
                  whole.pixels[size_t((c.row * 131 + y) * whole.width + c.column * 161 + x)])
            << c.rooms << " at " << x << "," << y;
      }
    }
  }
  for (const char* bad : {"5,0", "0,5", "2,2-5,1", "-1,0", "2", "2,2-", "x,y"}) {
    EXPECT_NE(Run(render + Path("bad.png") + " --assets " + assets + " --rooms " + bad), 0) << bad;
    EXPECT_FALSE(fs::exists(Path("bad.png"))) << bad;
  }
}
