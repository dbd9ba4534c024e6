// SPDX-License-Identifier: GPL-3.0-or-later
// The level source: a fixture parsed into the exact record and map bytes,
// text -> resources -> text, every cell code through the legend, and the
// errors a wrong source gives (file, line, column, what).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Rooms 0,0 and 1,0 of level 1; the rest of the level is absent.
const char* const kFixture = R"(# fixture
level 1
tiles 0 3

map 0
   +-0,0----------------------------+-1,0----------------------------+
 0 |AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|
 1 |A..............................A|a..............................a|
 2 |A..............................A|a..............................a|
 3 |A..............................A|a..............................a|
 4 |A..............................A|a..............................a|
 5 |A..............................A|a..............................a|
 6 |A..............................A|a..............................a|
 7 |A..............................A|a..............................a|
 8 |A..............................A|a..............................a|
 9 |A..............................A|a..............................a|
10 |A|:0123456789;#&$-=(){}P.......A|a..............................a|
11 |A..............................A|a..............................a|
12 |A..............................A|a..............................a|
13 |A..............................A|a..............................a|
14 |A..............................A|a..............................a|
15 |A..............................A|a..............................a|
16 |A..............................A|a..............................a|
17 |A..............................A|a..............................a|
18 |A..............................A|a..............................a|
19 |A..............................A|a..............................a|
20 |A...[].........................A|a..............................a|
21 |A...[].........................A|a..............................a|
22 |A...[].........................A|a..............................a|
23 |A...[].........................A|a..............................a|
24 |ABCDEFGHIJKLMN~~**^^%@><.......A|abcdefghijklmno................a|
25 |AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|
   +--------------------------------+--------------------------------+

room 0,0
  background 2
  dark
  secret
  extra P=61
  item 0: key 2 at 10,24
  item 3: palm 7 at 20,10
  item 9: nothing at 1,5 taken
  door 0: door 2 at 30,24
  door 1: gate link 3 at 12,20 open
  door 2: switch-small link 3 at 5,8 used
  enemy 4: kind 15 right at 8,26

room 1,0
  background 9
  exit up
  secret found
  visited
  enemy 0: kind 1 defeated at 3,4
)";

// Swaps only the first occurrence, so the searched text must be unique up to the place meant. A
// text that is not found fails the test but does not stop it, and the copy comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(LevelSource, FixtureGivesTheExactRecordAndMapBytes) {
  LevelModel model;
  std::vector<uint8_t> records, maps;
  std::string error;
  ASSERT_TRUE(LevelSourceCompile(kFixture, "fixture.level", &model, &records, &maps, &error)) << error;
  // Level 1 is 5 x 5 rooms. Records and maps keep a place for absent rooms too, so room column,row
  // sits at index row * 5 + column whatever the source leaves out.
  ASSERT_EQ(records.size(), 25u * ROOM_RECORD_SIZE);
  ASSERT_EQ(maps.size(), 25u * ROOM_MAP_SIZE);

  // The head bytes: background first, dark fourth, secret fifth. Room 1,0 below has "exit up" and
  // "visited" as the two ones after its background 9, and "secret found" makes the last byte 2
  // where a plain "secret" gives 1.
  uint8_t room0[ROOM_RECORD_SIZE] = {2, 0, 0, 1, 1};
  // An item is type, present, x, y, message. The index is the slot number, so the slots the source
  // skips stay zero. "taken" clears the present byte but keeps the cell: slot 9 is {0, 0, 1, 5,
  // 0}.
  const uint8_t items0[][5] = {{4, 1, 10, 24, 0}, {}, {}, {65, 1, 20, 10, 7}, {}, {}, {}, {}, {}, {0, 0, 1, 5, 0}};
  // Doors share the five-byte layout, with the link last. "open" on the gate and "used" on the
  // switch both clear the second byte, so link 3 gives {5, 0, 12, 20, 3} and {6, 0, 5, 8, 3}.
  const uint8_t doors0[][5] = {{2, 1, 30, 24, 0}, {5, 0, 12, 20, 3}, {6, 0, 5, 8, 3}};
  std::memcpy(room0 + ROOM_ITEMS, items0, sizeof items0);
  std::memcpy(room0 + ROOM_DOORS, doors0, sizeof doors0);
  // The second byte of an enemy is its state: 2 for right here, 0 for "defeated" in room 1,0. It
  // goes in at slot 4, so the four slots before it must stay zero.
  const uint8_t enemy0[5] = {15, 2, 8, 26, 0};
  std::memcpy(room0 + ROOM_ENEMIES + 4 * OBJECT_RECORD_SIZE, enemy0, 5);
  uint8_t room1[ROOM_RECORD_SIZE] = {9, 1, 1, 0, 2};
  const uint8_t enemy1[5] = {1, 0, 3, 4, 0};
  std::memcpy(room1 + ROOM_ENEMIES, enemy1, 5);
  EXPECT_EQ(0, std::memcmp(records.data(), room0, ROOM_RECORD_SIZE));
  EXPECT_EQ(0, std::memcmp(records.data() + ROOM_RECORD_SIZE, room1, ROOM_RECORD_SIZE));
  // Rooms 2 to 24 are absent from the source and must come out as zero bytes, not be left out or
  // filled with defaults.
  for (size_t i = 2 * ROOM_RECORD_SIZE; i < records.size(); i++) ASSERT_EQ(records[i], 0) << i;

  const uint8_t* map0 = maps.data();
  const uint8_t* map1 = maps.data() + ROOM_MAP_SIZE;
  // Maps are stored row by row. The row comes first here, while the source and the error texts
  // give a cell or room as column,row.
  auto cell = [](const uint8_t* map, int row, int column) { return int(map[row * ROOM_COLUMNS + column]); };
  EXPECT_EQ(cell(map0, 0, 0), 1);    // tile 0 of set 0
  EXPECT_EQ(cell(map0, 1, 1), 0);
  // A to N are the 14 tiles of set 0, codes 1 to 14, as code 0 is the empty cell. The doubled
  // signs after them check that a repeated sign keeps its code.
  const int row24[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 242, 242, 240, 240, 244, 244, 241, 243, 245, 246};
  for (int x = 0; x < 24; x++) EXPECT_EQ(cell(map0, 24, x), row24[x]) << x;
  // The second cell is a '|', the same sign that closes a room's row, and must be read as code
  // 235. Cells are therefore told from borders by their position. P is 61 through the room's
  // "extra" line.
  const int row10[] = {1, 235, 236, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 239, 247, 248, 249,
                       250, 251, 252, 253, 254, 255, 61};
  for (int x = 0; x < 24; x++) EXPECT_EQ(cell(map0, 10, x), row10[x]) << x;
  EXPECT_EQ(cell(map0, 20, 4), TILE_LADDER_LEFT);
  EXPECT_EQ(cell(map0, 20, 5), TILE_LADDER_RIGHT);
  // Small letters use the second set of "tiles 0 3". From set 1 on, a set starts at 15 times its
  // number, so 'a' is 3 * 15 = 45 and 'o' is 59. Set 0 starts at 1 instead and is one tile short.
  for (int t = 0; t < 15; t++) EXPECT_EQ(cell(map1, 24, t), 45 + t) << t;  // tiles 0..14 of set 3
  for (size_t i = 2 * ROOM_MAP_SIZE; i < maps.size(); i++) ASSERT_EQ(maps[i], 0) << i;
  EXPECT_TRUE(model.rooms[0].present && model.rooms[1].present && !model.rooms[2].present);
}

// The writer's text reads back to the same bytes, and writing those again
// gives the same text.
TEST(LevelSource, TextToResourcesToTextIsStable) {
  LevelModel model, back;
  std::vector<uint8_t> records, maps, records2, maps2;
  std::string error, text, text2;
  ASSERT_TRUE(LevelSourceCompile(kFixture, "fixture.level", &model, &records, &maps, &error)) << error;
  // The level number is passed in, since the resources are just rows of records and maps and do
  // not carry it. It settles how many of them to expect.
  ASSERT_TRUE(LevelDecompile(1, records, maps, &back, &error)) << error;
  ASSERT_TRUE(LevelWrite(back, &text, &error)) << error;
  // Compiling the written text fills model again, so the second LevelWrite below works from what
  // was read back and not from the fixture.
  ASSERT_TRUE(LevelSourceCompile(text, "written.level", &model, &records2, &maps2, &error)) << error << "\n" << text;
  EXPECT_EQ(records2, records);
  EXPECT_EQ(maps2, maps);
  ASSERT_TRUE(LevelWrite(model, &text2, &error)) << error;
  EXPECT_EQ(text2, text);
  EXPECT_NE(text.find("map 4\n"), std::string::npos);  // every grid row is written out
}

// Every code 0..255, over rooms of level 2 (whose last room has no map):
// room k holds the codes that are not walls, the walls of sets 2k and
// 2k + 1, and some of set 2k + 2 as extra letters.
TEST(LevelSource, EveryCellCodeIsWritable) {
  LevelModel model;
  ASSERT_TRUE(LevelCreate(2, &model));
  // Level 2 has 40 rooms, five to a row, but one map fewer. The size checks on records and maps
  // therefore use different counts for this level.
  EXPECT_EQ(LevelMapCount(2), 39);
  bool written[256] = {};
  // Two sets a room over eight rooms reach set 14, the highest that a "tiles" line takes. With
  // fewer rooms the coverage check below would fail.
  for (int k = 0; k < 8; k++) {
    std::vector<uint8_t> codes;
    for (int code = 0; code < 256; code++) {
      // Code 47, for example, is in set 47 / 15 = 3 as its tile 2.
      const int set = code < 15 ? 0 : code / 15;
      const bool wall = code >= 1 && code <= TILE_WALL_LAST;
      // The third set is what forces the writer to use "extra" lines, as a "tiles" line names two
      // sets. In room 0 these are codes 30 to 40, the first 11 of set 2.
      if (!wall || set == 2 * k || set == 2 * k + 1 || (set == 2 * k + 2 && code % 15 < 11)) codes.push_back(uint8_t(code));
    }
    LevelRoom& room = model.rooms[size_t(k)];
    room.present = true;
    // Gives backgrounds 1 to 8, inside the range 1..9 that a present room must keep to.
    room.record.background = uint8_t(1 + k);
    // The codes repeat until the map is full. A map has 32 x 26 = 832 cells and there are at most
    // 256 codes, so none is cut off.
    for (int i = 0; i < ROOM_MAP_SIZE; i++) room.map[i] = codes[size_t(i) % codes.size()];
    for (uint8_t code : codes) written[code] = true;
  }
  // Guards the test itself: if the choice of codes above missed one, the round trip would still
  // pass without having tried it.
  for (int code = 0; code < 256; code++) ASSERT_TRUE(written[code]) << code;
  std::vector<uint8_t> records, maps, records2, maps2;
  std::string error, text;
  ASSERT_TRUE(LevelCompile(model, &records, &maps, &error)) << error;
  EXPECT_EQ(maps.size(), 39u * ROOM_MAP_SIZE);
  ASSERT_TRUE(LevelWrite(model, &text, &error)) << error;
  LevelModel back;
  ASSERT_TRUE(LevelSourceCompile(text, "all.level", &back, &records2, &maps2, &error)) << error;
  EXPECT_EQ(records2, records);
  EXPECT_EQ(maps2, maps);
  // the last room of level 2 cannot hold a map
  model.rooms[39] = model.rooms[0];
  // Index 39 is 7 * 5 + 4, so the error names room 4,7. The same room compiled at index 0, which
  // shows that its place is refused and not its content.
  EXPECT_FALSE(LevelCompile(model, &records, &maps, &error));
  EXPECT_NE(error.find("room 4,7"), std::string::npos) << error;
}

TEST(LevelSource, WrongSourcesNameFileLineAndColumn) {
  struct Case {
    // Built when the loop calls it. The lambdas hold f by reference, so f must outlive the table.
    std::function<std::string()> source;
    // Both count from 1. A bad cell in "  3 |A..X" style rows is placed by its column in the whole
    // line, row number and border included, not by its cell number.
    const char* where;  // "line:column"
    // Looked for anywhere in the message, so a part of the wording is enough.
    const char* says;
  };
  const std::string f = kFixture;
  const Case cases[] = {
      {[&] { return Replace(f, "level 1", "level 6"); }, "2:7", "level 6 is out of range 1..5"},
      {[&] { return Replace(f, "# fixture\nlevel 1", "tiles 0 1\nlevel 1"); }, "1:1", "expected \"level N\" first"},
      {[&] { return Replace(f, " 3 |A.....", " 3 |A..X.."); }, "10:8", "'X' is not in the map legend"},
      {[&] { return Replace(f, " 3 |A.....", " 3 |A.. .."); }, "10:8", "a space in the map of room 0,0"},
      {[&] { return Replace(f, " 3 |A.....", " 3 |A...."); }, "10:36", "expected 32 cells and '|' for room 0,0"},
      {[&] { return Replace(f, " 4 |A.", " 5 |A."); }, "11:2", "expected map row 4"},
      {[&] { return Replace(f, "  extra P=61\n", ""); }, "17:28", "no \"extra\" gives it a code"},
      {[&] { return Replace(f, "tiles 0 3", "tiles 0 15"); }, "3:9", "tile set 15 is out of range 0..14"},
      {[&] { return Replace(f, "tiles 0 3\n", ""); }, "6:5", "letter A needs tile sets"},
      {[&] { return Replace(f, "HIJKLMN~", "HIJKLMO~"); }, "31:18", "tile set 0 has no tile 14"},
      {[&] { return Replace(f, "background 2", "background 0"); }, "36:14", "background 0 is out of range 1..9"},
      {[&] { return Replace(f, "  background 9\n", ""); }, "48:1", "room 1,0 has no \"background N\""},
      {[&] { return Replace(f, "exit up", "exit down"); }, "50:3", "room 1,0: the exit does not lead off the level's edge"},
      {[&] { return Replace(f, "  dark\n", "  exit right\n"); }, "37:3", "room 0,0: the exit does not lead off"},
      {[&] { return Replace(f, " 3 |A.....", " 3 |A..\xc3\xa9.."); }, "10:8", "outside printable ASCII"},
      {[&] { return Replace(f, "exit up", "exit north"); }, "50:8", "\"north\": expected up, down, left or right"},
      {[&] { return Replace(f, "key 2", "key 5"); }, "40:15", "key 5 is out of range 1..4"},
      {[&] { return Replace(f, "key 2", "spoon 2"); }, "40:11", "\"spoon\" is not an item"},
      {[&] { return Replace(f, "palm 7", "palm 62"); }, "41:16", "palm message 62 is out of range 0..61"},
      {[&] { return Replace(f, "item 3:", "item 0:"); }, "41:8", "item 0 is given twice in this room (line 40)"},
      {[&] { return Replace(f, "item 3:", "item 10:"); }, "41:8", "slot 10 is out of range 0..9"},
      {[&] { return Replace(f, "at 10,24", "at 10,30"); }, "40:3", "room 0,0: item 0: cell 10,30 is outside the room"},
      {[&] { return Replace(f, "at 10,24", "at 10 24"); }, "40:20", "expected cell as two numbers A,B, found \"10\""},
      {[&] { return Replace(f, "gate link 3", "gate"); }, "44:16", "expected \"link N\" after gate"},
      {[&] { return Replace(f, "link 3 at 12,20 open", "link 3 at 12,20 used"); }, "44:32", "unexpected \"used\", expected \"open\""},
      {[&] { return Replace(f, "kind 15", "kind 16"); }, "46:17", "kind 16 is out of range 1..15"},
      {[&] { return Replace(f, "room 1,0", "room 2,0"); }, "7:38", "room 1,0 has a map but no \"room 1,0\" section"},
      {[&] { return Replace(f, "room 1,0", "room 0,0"); }, "48:6", "room 0,0 is given twice (line 35)"},
      {[&] { return f + "room 3,3\n  background 1\n"; }, "54:1", "room 3,3 has a section but no map"},
      {[&] { return Replace(f, "  dark\n", "  dark\n  dark\n"); }, "38:3", "\"dark\" is given twice"},
      {[&] { return Replace(f, "  dark\n", "  colour 3\n"); }, "37:3", "\"colour\" is not a statement of a room section"},
      {[&] { return f.substr(0, f.find("10 |")); }, "17:1", "the file ends inside map 0"},
      {[&] { return Replace(f, "\n   +--------------------------------+----", "\n   +-------------------------------+----"); },
       "33:5", "border: expected 32 characters"},
      {[&] { return Replace(f, "  dark", "\tdark"); }, "37:1", "a tab"},
  };
  for (const Case& c : cases) {
    LevelModel model;
    std::string error;
    // Parsing alone must find these errors, including those that need a whole room or level, such
    // as a map without a section or an exit that leads to a neighbour.
    EXPECT_FALSE(LevelParse(c.source(), "assets/levels/2000-test.level", &model, &error)) << c.says;
    const std::string expected = std::string("assets/levels/2000-test.level:") + c.where + ": ";
    // rfind with start 0 can match only at the beginning, so this asks that the message starts
    // with the path and position.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << "expected " << expected << c.says << "\n got " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << "expected " << c.says << "\n got " << error;
    // A failed parse must not hand back the rooms it had read before the error.
    EXPECT_TRUE(model.rooms.empty()) << c.says;
  }
}

TEST(LevelSource, ResourcesOfTheWrongSizeOrMeaningAreRefused) {
  LevelModel model;
  std::string error;
  // All zero bytes is a valid level in which no room is present, so the first call succeeds and
  // the later refusals come from the bytes changed here.
  std::vector<uint8_t> records(25 * ROOM_RECORD_SIZE), maps(25 * ROOM_MAP_SIZE);
  EXPECT_TRUE(LevelDecompile(1, records, maps, &model, &error)) << error;
  EXPECT_FALSE(LevelDecompile(1, std::vector<uint8_t>(100), maps, &model, &error));
  EXPECT_NE(error.find("100 bytes, expected 3250"), std::string::npos) << error;
  // The records have the right size for level 2, 40 of them, so the check gets as far as the maps.
  // Those are still level 1's 25 where 39 * 832 = 32448 bytes are due.
  EXPECT_FALSE(LevelDecompile(2, std::vector<uint8_t>(40 * ROOM_RECORD_SIZE), maps, &model, &error));
  EXPECT_NE(error.find("expected 32448"), std::string::npos) << error;
  // Index 6 is 1 * 5 + 1, room 1,1. A single cell that is not empty makes the room count as
  // present, and then its background of 0 is an error.
  maps[ROOM_MAP_SIZE * 6 + 3] = 7;  // room 1,1 has a map and an empty record
  EXPECT_FALSE(LevelDecompile(1, records, maps, &model, &error));
  EXPECT_EQ(error, "room 1,1: background 0, expected 1..9");
  // Put back to empty, or the next call would stop at room 1,1 again and not reach the door.
  maps[ROOM_MAP_SIZE * 6 + 3] = 0;
  // A valid background lets room 2,0 pass that check, so the door type is what fails.
  records[ROOM_RECORD_SIZE * 2] = 1;
  records[ROOM_RECORD_SIZE * 2 + ROOM_DOORS] = 9;
  EXPECT_FALSE(LevelDecompile(1, records, maps, &model, &error));
  EXPECT_EQ(error, "room 2,0: door 0: type 9, expected 1..7");
  // an inert item (type 0, present 1) may lie anywhere
  records[ROOM_RECORD_SIZE * 2 + ROOM_DOORS] = 0;
  // With the door cleared, the item has no type and lies at 0,0 but is marked present. The writer
  // must keep it as "nothing", without "taken", or the present byte would be lost on the way back.
  records[ROOM_RECORD_SIZE * 2 + ROOM_ITEMS + ITEM_PRESENT] = 1;
  EXPECT_TRUE(LevelDecompile(1, records, maps, &model, &error)) << error;
  std::string text;
  ASSERT_TRUE(LevelWrite(model, &text, &error)) << error;
  EXPECT_NE(text.find("  item 0: nothing at 0,0\n"), std::string::npos) << text;
}

}  // namespace
