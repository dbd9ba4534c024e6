// SPDX-License-Identifier: GPL-3.0-or-later
// A level compiled for play in place of a shipped one: structural problems
// told at their place in the source or the Tiled map, the mark that tells
// levels apart, and a room's entry point for quib --room.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/quibpack/quibpack.h"

namespace {

std::string ShippedText(int level) {
  const std::string prefix = std::to_string(LEVEL_RECORDS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)) + "-";
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QUIB_SOURCE_DIR) + "/assets/levels")) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.path().extension() == ".level") {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
  }
  return "";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The index of the first line that starts with what (after spaces).
size_t LineStarting(const std::vector<std::string>& lines, const std::string& what, size_t from = 0) {
  for (size_t i = from; i < lines.size(); i++) {
    if (lines[i].compare(lines[i].find_first_not_of(' ') == std::string::npos ? 0 : lines[i].find_first_not_of(' '),
                         what.size(), what) == 0) {
      return i;
    }
  }
  return lines.size();
}

}  // namespace

// Each fault on the text of level 1, and the line and column it is told at.
TEST(LevelCompileText, TellsStructuralProblemsAtTheirPlace) {
  const std::vector<std::string> level1 = Lines(ShippedText(1));
  ASSERT_FALSE(level1.empty());
  LevelCompiled compiled;
  std::string error;
  ASSERT_TRUE(LevelCompileText(Joined(level1), "l1.level", &compiled, &error)) << error;

  struct Case {
    const char* what;
    std::vector<std::string> lines;
    size_t line;  // 0-based index of the line it is told at
    int column;
    std::string said;
  };
  std::vector<Case> cases;
  {  // map row 1 of room 0,0: its last cell opened, the neighbour's first still a wall
    Case c{"an edge open on one side", level1, 0, 0, "room 0,0: right edge at row 1 open, closed in the neighbour"};
    c.line = LineStarting(c.lines, "1 |", LineStarting(c.lines, "map 0"));
    const size_t cell = c.lines[c.line].find('|') + 1 + ROOM_COLUMNS - 1;
    c.lines[c.line][cell] = '.';
    c.column = int(cell) + 1;
    cases.push_back(c);
  }
  {  // the switches of link 1 taken away: told at the first gate
    Case c{"a gate without its switch", level1, 0, 3, ""};
    std::erase_if(c.lines, [](const std::string& l) { return l.find("switch-small link 1 ") != std::string::npos ||
                                                             l.find("switch-large link 1 ") != std::string::npos; });
    for (size_t i = 0; i < c.lines.size() && c.line == 0; i++) {
      if (c.lines[i].find(": gate link 1 ") != std::string::npos) c.line = i;
    }
    ASSERT_NE(c.line, 0u);
    c.said = "link 1: a gate without a switch";
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    EXPECT_FALSE(LevelCompileText(Joined(c.lines), "l1.level", &compiled, &error)) << c.what;
    const std::string first = error.substr(0, error.find('\n'));
    const std::string at = "l1.level:" + std::to_string(c.line + 1) + ":" + std::to_string(c.column) + ": ";
    EXPECT_EQ(first.substr(0, at.size()), at) << c.what << ": " << first;
    EXPECT_NE(first.find(c.said), std::string::npos) << c.what << ": " << first;
    EXPECT_EQ(compiled.model.level, 0) << "nothing is kept of a refused level";
  }
}

// The same for a Tiled map: the problem at the object's element; and a
// level with many problems tells the first ones and how many more.
TEST(LevelCompileText, TellsTiledProblemsAtTheirObjectAndCountsTheRest) {
  LevelModel model;
  std::string error, tmx;
  ASSERT_TRUE(LevelParse(ShippedText(1), "l1", &model, &error)) << error;
  for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
    model.rooms[2].record.items[i] = ItemRecord{ITEM_TREASURE_FIRST, 1, uint8_t(1 + 2 * i), 4, 0};  // in the top wall
  }
  ASSERT_TRUE(LevelTiledWrite(model, "tiles.png", &tmx, &error)) << error;
  LevelCompiled compiled;
  EXPECT_FALSE(LevelCompileText(tmx, "l1.tmx", &compiled, &error));
  int line = 0, column = 0, told = 0;
  const std::string first = error.substr(0, error.find('\n'));
  ASSERT_EQ(std::sscanf(first.c_str(), "l1.tmx:%d:%d: %n", &line, &column, &told), 2) << first;
  EXPECT_EQ(first.substr(size_t(told)).rfind("room 2,0: item 0: lies in a wall", 0), 0u) << first;
  const std::vector<std::string> lines = Lines(tmx);
  ASSERT_TRUE(line >= 1 && size_t(line) <= lines.size()) << first;
  EXPECT_EQ(lines[size_t(line) - 1].substr(size_t(column) - 1, 7), "<object") << lines[size_t(line) - 1];
  const std::vector<std::string> all = Lines(error);
  EXPECT_EQ(all.size(), size_t(LEVEL_PROBLEMS_SHOWN) + 1) << error;
  EXPECT_NE(all.back().find("more problems"), std::string::npos) << all.back();
}

TEST(LevelCompileText, MarksTellLevelsApart) {
  const std::string text = ShippedText(1);
  LevelCompiled a, b, c;
  std::string error;
  ASSERT_TRUE(LevelCompileText(text, "a", &a, &error)) << error;
  ASSERT_TRUE(LevelCompileText(text, "b", &b, &error)) << error;
  LevelModel model = a.model;
  model.rooms[2].record.items[9] = ItemRecord{ITEM_NONE, 1, 0, 0, 0};  // one slot changed
  std::string other;
  ASSERT_TRUE(LevelWrite(model, &other, &error)) << error;
  ASSERT_TRUE(LevelCompileText(other, "c", &c, &error)) << error;
  EXPECT_NE(a.mark, 0u);
  EXPECT_EQ(a.mark, b.mark);
  EXPECT_NE(a.mark, c.mark);
  std::vector<uint8_t> plain;
  ASSERT_TRUE(S404Restore(a.maps, &plain));
  EXPECT_EQ(plain.size(), size_t(LevelMapCount(1)) * ROOM_MAP_SIZE) << "the maps as the pack stores them";
}

// The start room gives the level's start; another room the first place the
// way from the start lets him stand on, inside the room's edges.
TEST(LevelRoomEntry, IsWhereTheWayFromTheStartFirstStandsInTheRoom) {
  for (int level = LEVEL_FIRST; level <= LEVEL_LAST; level++) {
    LevelModel model;
    std::string error;
    ASSERT_TRUE(LevelParse(ShippedText(level), "l", &model, &error)) << error;
    const LevelStart start = LevelStartOf(level);
    LevelStart entry;
    ASSERT_TRUE(LevelRoomEntry(model, start.column, start.row, &entry, &error)) << error;
    EXPECT_EQ(entry.x, start.x);
    EXPECT_EQ(entry.y, start.y);
    for (int k = 0; k < int(model.rooms.size()); k++) {
      const LevelRoom& room = model.rooms[size_t(k)];
      if (!room.present) {
        EXPECT_FALSE(LevelRoomEntry(model, k % model.width, k / model.width, &entry, &error));
        EXPECT_NE(error.find("is absent"), std::string::npos) << error;
        continue;
      }
      ASSERT_TRUE(LevelRoomEntry(model, k % model.width, k / model.width, &entry, &error)) << error;
      const int c = entry.x / 5, r = entry.y / 5 - ROOM_FIRST_CELL_ROW;
      EXPECT_TRUE(entry.x >= 5 && entry.x <= 145 && r >= 0 && r + 3 < ROOM_ROWS) << level << " room " << k;
      EXPECT_TRUE(LevelCellHoldsUp(room.map[(r + 3) * ROOM_COLUMNS + c + 1])) << level << " room " << k;
      for (int j = 0; j < 3; j++) {
        for (int i = 0; i < 2; i++) EXPECT_TRUE(LevelCellOpen(room.map[(r + j) * ROOM_COLUMNS + c + i]));
      }
    }
  }
  LevelModel model;
  std::string error;
  ASSERT_TRUE(LevelParse(ShippedText(1), "l", &model, &error)) << error;
  LevelStart entry;
  EXPECT_FALSE(LevelRoomEntry(model, 5, 0, &entry, &error));
  EXPECT_EQ(error, "room 5,0 is not in level 1 (5 x 5 rooms)");
}
