// SPDX-License-Identifier: GPL-3.0-or-later
// Levels through Tiled: every shipped level exported by quibpack, saved by
// Debian's Tiled itself as .tmx and as .tmj, and imported back to the
// identical source; and the reader's answers to maps it must refuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tools/quibpack/quibpack.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own directory for the files that quibpack and Tiled pass between them, made
// before the test and removed after it, also when an assertion ends it early.
class LevelTiledTest : public ::testing::Test {
 protected:
  std::string dir;
  const std::string tool = QUIBPACK_PATH;

  void SetUp() override {
    // The process id keeps test runs at the same time apart, and the test name keeps tests within
    // one process apart.
    dir = testing::TempDir() + "/quib-tiled-" + std::to_string(getpid()) + "-" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    // A killed run never reaches TearDown, and its process id can come round again, so old files
    // are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Both output streams go to out.txt, which the next run overwrites. An assertion on the result
  // can thus print Text(Path("out.txt")) as the output of the command that failed. Zero means
  // success.
  int Run(const std::string& command) { return std::system((command + " >" + Path("out.txt") + " 2>&1").c_str()); }
  std::string Text(const std::string& path) {
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(FileRead(path, &bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
  }
};

bool TiledInstalled() { return std::system("command -v tiled >/dev/null 2>&1") == 0; }

std::string ShippedSource(int level) {
  // Level resources are 20 apart: level 3 gives 2000 + 20 * 2, so its file name starts with
  // "2040-".
  const std::string prefix = std::to_string(2000 + 20 * (level - 1)) + "-";
  for (const auto& e : fs::directory_iterator(std::string(QUIB_SOURCE_DIR) + "/assets/levels")) {
    if (e.path().filename().string().rfind(prefix, 0) == 0 && e.path().extension() == ".level") return e.path().string();
  }
  return "";
}

// A level source without its comment lines: a map keeps no comments (a
// shipped source's licence line and notes stay in the source alone).
std::string WithoutComments(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline ends at the last character. For "ab" end is 1, the line is
    // taken whole and at becomes 2, which ends the loop.
    if (end == std::string::npos) end = text.size() - 1;
    // Only a '#' in the first column marks a comment here. It is also a map cell, but map rows
    // start with their number and so are kept.
    if (text[at] != '#') out += text.substr(at, end + 1 - at);
    at = end + 1;
  }
  return out;
}

}  // namespace

// Through Tiled and back, a shipped source is its canonical layout again,
// all but its comments.
TEST_F(LevelTiledTest, ShippedLevelsComeBackFromTiledUnchanged) {
  if (!TiledInstalled()) GTEST_SKIP() << "Tiled is not installed (apt-get install tiled)";
  for (int level = 1; level <= 5; level++) {
    const std::string source = ShippedSource(level);
    ASSERT_FALSE(source.empty()) << level;
    const std::string L = std::to_string(level);
    ASSERT_EQ(Run(tool + " export-tiled " + source + " " + L + " " + Path("l" + L + ".tmx")), 0) << Text(Path("out.txt"));
    EXPECT_TRUE(fs::exists(Path("l" + L + "-tiles.png")));
    // The offscreen platform lets Tiled run without a display, and the runtime directory is set to
    // one that is sure to exist.
    const std::string tiled = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir + " tiled --export-map ";
    ASSERT_EQ(Run(tiled + Path("l" + L + ".tmx") + " " + Path("saved" + L + ".tmx")), 0) << Text(Path("out.txt"));
    // The format is named here, while the .tmx export above leaves it to the file name.
    ASSERT_EQ(Run(tiled + "json " + Path("l" + L + ".tmx") + " " + Path("saved" + L + ".tmj")), 0)
        << Text(Path("out.txt"));
    for (const char* ext : {".tmx", ".tmj"}) {
      const std::string back = Path("back" + L + ext + ".level");
      ASSERT_EQ(Run(tool + " import-tiled " + Path("saved" + L + ext) + " " + back), 0) << Text(Path("out.txt"));
      // Comments are taken off both sides, so the rest must match to the byte, spacing and order
      // included.
      EXPECT_EQ(WithoutComments(Text(back)), WithoutComments(Text(source)))
          << "level " << level << " through Tiled's " << ext;
    }
  }
}

// What a map must hold, and the line that says what it lacks, at the place in the map.
TEST(LevelTiledRead, RefusesWhatIsNotALevel) {
  LevelModel model;
  ASSERT_TRUE(LevelCreate(1, &model));
  model.rooms[0].present = true;
  model.rooms[0].record.background = 1;
  // Type, present, x, y, message: a palm in slot 3 at cell 4,20 with message 7. The replacements
  // below search for this slot and message.
  model.rooms[0].record.items[3] = ItemRecord{ITEM_PALM, 1, 4, 20, 7};
  std::string tmx, error;
  ASSERT_TRUE(LevelTiledWrite(model, "tiles.png", &tmx, &error)) << error;
  LevelModel back;
  // The unedited map must be read first, so that a refusal below can come only from the edit.
  ASSERT_TRUE(LevelTiledRead(tmx, "a.tmx", &back, &error)) << error;
  EXPECT_EQ(back.rooms[0].record.items[3].message, 7);
  EXPECT_EQ(back.rooms[0].record.items[3].x, 4);
  EXPECT_EQ(back.rooms[0].record.items[3].y, 20);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = tmx;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  struct Case {
    std::string text, expected;
  };
  // The item's cell 4,20 is 20,80 in map pixels: 4 * 5 across, and 20 * 5 - 20 down, as cell rows
  // start four above the map. Moving the room rectangle by 160, one room's width, leaves the item
  // in room 0,0 without one.
  const Case cases[] = {
      {"<map", "a.tmx:1:1: "},
      {replaced("<data encoding=\"csv\">", "<data encoding=\"base64\" compression=\"zlib\">"),
       "a.tmx:10:3: tile layer data is compressed (zlib): save it as CSV or uncompressed Base64"},
      {replaced("name=\"level\" type=\"int\" value=\"1\"", "name=\"level\" type=\"int\" value=\"7\""),
       "a.tmx:4:4: the map has no level property 1..5"},
      {replaced("width=\"160\" height=\"130\"", "width=\"150\" height=\"130\""),
       "a.tmx:2:1: the map is 150 x 130 cells, level 1 is 160 x 130"},
      {replaced("name=\"slot\" type=\"int\" value=\"3\"", "name=\"slot\" type=\"int\" value=\"12\""),
       "a.tmx:153:3: item at 20,80: slot 12, expected 0..9"},
      {replaced("name=\"message\" type=\"int\" value=\"7\"", "name=\"message\" type=\"int\" value=\"70\""),
       "a.tmx:153:3: room 0,0: item 3: palm message 70, expected 0..61"},
      {replaced("name=\"room 0,0\" type=\"room\" x=\"0\"", "name=\"room 0,0\" type=\"room\" x=\"160\""),
       "a.tmx:153:3: item at 20,80 lies in room 0,0, which has no room rectangle"},
      {"{\"width\": 160, \"height\": 130, \"layers\": [}", "a.tmx:1:42: not a Tiled JSON map"},
  };
  for (const Case& c : cases) {
    LevelModel m;
    error.clear();
    // The name stays a.tmx for the JSON text too, and the error still speaks of JSON, so the
    // reader goes by the content and not by the extension.
    EXPECT_FALSE(LevelTiledRead(c.text, "a.tmx", &m, &error));
    // Compares the start only, so "<map" checks just the position and leaves the XML error's
    // wording open.
    EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << error;
  }
}
