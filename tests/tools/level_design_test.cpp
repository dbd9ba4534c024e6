// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped levels against the design checks, the level facts the game's
// data keeps, what the five levels use between them, and the checks
// themselves on broken copies of level 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/formats/formats.h"
#include "game/play/play.h"
#include "tools/leveldesign/leveldesign.h"
#include "tools/quibpack/quibpack.h"

namespace fs = std::filesystem;

namespace {

// The shipped source of a level, parsed.
LevelModel Shipped(int level) {
  LevelModel model;
  // A level's source is found by the number its file name starts with: the first record number
  // plus one step for each level after the first. The dash closes the number, so that 12 would not
  // match a name starting with 120.
  const std::string prefix = std::to_string(LEVEL_RECORDS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)) + "-";
  for (const auto& entry : fs::directory_iterator(std::string(QUIB_SOURCE_DIR) + "/assets/levels")) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 only tries the start of the name, so this is a prefix test; other file
    // types sharing the number are passed over.
    if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".level") continue;
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns a model. A failure is recorded and the loop goes on.
    EXPECT_TRUE(FileRead(entry.path().string(), &bytes));
    std::string error;
    EXPECT_TRUE(LevelParse(std::string(bytes.begin(), bytes.end()), name, &model, &error)) << error;
  }
  // When no file matched, nothing was parsed into the model, and this check reports it under the
  // level's number.
  EXPECT_EQ(model.level, level) << "no source for level " << level;
  return model;
}

LevelStart StartOf(int level) { return LevelStartOf(level); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Rooms lie row by row in one vector: in level 1, five rooms wide, room 2,3 is index 3 * 5 + 2 =
// 17. The caller must name a position inside the grid.
RoomRecord& Room(LevelModel& m, int c, int r) { return m.rooms[size_t(r * m.width + c)].record; }
const RoomRecord& Room(const LevelModel& m, int c, int r) { return m.rooms[size_t(r * m.width + c)].record; }

// A slot counts only when its present field is 1; a matching type alone is not enough.
bool Holds(const RoomRecord& room, int type) {
  for (const ItemRecord& it : room.items) {
    if (it.type == type && it.present == 1) return true;
  }
  return false;
}

}  // namespace

TEST(ShippedLevels, PassTheDesignChecks) {
  for (int level = 1; level <= LEVEL_LAST; level++) {
    const LevelModel model = Shipped(level);
    LevelTally tally;
    // One call gives both the problems and the tally, so the counts below describe the same walk
    // over the level.
    const std::vector<std::string> problems = LevelDesignCheck(model, StartOf(level), &tally);
    EXPECT_TRUE(problems.empty()) << "level " << level << ":\n" << Lines(problems);
    EXPECT_EQ(tally.rooms, LevelMapCount(int16_t(level)));
    EXPECT_GE(tally.items[ITEM_MAP], 1) << "level " << level << " has no level map";
    if (tally.dark > 0) {
      EXPECT_GE(tally.items[ITEM_TORCH] + tally.items[ITEM_LAMP], 1) << "level " << level;
    }
  }
}

TEST(ShippedLevels, KeepTheLevelFacts) {
  struct Exit {
    int level, column, row, exit;
  };
  const Exit exits[] = {{1, 2, 4, EXIT_DOWN}, {2, 2, 7, EXIT_DOWN}, {3, 9, 3, EXIT_RIGHT},
                        {3, 4, 5, EXIT_DOWN}, {4, 14, 0, EXIT_RIGHT}, {5, 9, 0, EXIT_RIGHT}};
  // Level and place make the key, with the place packed as row * 100 + column: level 1's exit at
  // column 2, row 4 becomes {1, 402}. This stays unique while a level has fewer than 100 columns.
  std::set<std::pair<int, int>> exitRooms;
  for (const Exit& e : exits) exitRooms.insert({e.level, e.row * 100 + e.column});
  for (int level = 1; level <= LEVEL_LAST; level++) {
    const LevelModel m = Shipped(level);
    for (int k = 0; k < int(m.rooms.size()); k++) {
      const LevelRoom& room = m.rooms[size_t(k)];
      if (!room.present) continue;
      EXPECT_NE(room.record.background, 0) << "level " << level << " room " << k;
      // Turns the index back into the same key: in level 1, k = 22 is row 4, column 2, so 402.
      const bool exitRoom = exitRooms.count({level, (k / m.width) * 100 + k % m.width}) > 0;
      // Comparing the two truths catches both an exit in a room not listed and a listed room
      // without one. Absent rooms were skipped above, and which way an exit leads is left to the
      // loop after this one.
      EXPECT_EQ(room.record.exit != EXIT_NONE, exitRoom) << "level " << level << " room " << k % m.width << ","
                                                         << k / m.width;
    }
  }
  for (const Exit& e : exits) EXPECT_EQ(Room(Shipped(e.level), e.column, e.row).exit, e.exit) << e.level;
  const LevelModel one = Shipped(1);
  const RoomRecord& secret = Room(one, 2, 3);
  EXPECT_TRUE(secret.secret != 0 && secret.dark != 0);
  EXPECT_TRUE(Holds(secret, ITEM_MAP) && Holds(secret, ITEM_LIFE));
  int secrets = 0;
  // Together with the check of room 2,3 above, a total of 1 means that no other room is secret.
  for (const LevelRoom& room : one.rooms) secrets += room.record.secret != 0 ? 1 : 0;
  EXPECT_EQ(secrets, 1);
  const LevelModel two = Shipped(2);
  // Column 4, row 7 is the last place of the 5 x 8 grid, index 39; it must stay empty.
  EXPECT_FALSE(two.rooms[size_t(7 * two.width + 4)].present);
}

// Between them the five levels use every tile class, item, door and enemy,
// and place no palm message twice (a level places at most one palm per two
// or three rooms, so a message may stay unplaced), message 0 in the start
// room of level 1.
TEST(ShippedLevels, UseEverythingTheGameHas) {
  std::set<int> codes, items, doors, kinds;
  // A multiset, because a set would hide a message placed twice.
  std::multiset<int> messages;
  for (int level = 1; level <= LEVEL_LAST; level++) {
    LevelTally t;
    // The returned problems are dropped on purpose: PassTheDesignChecks judges them, and only the
    // tally matters here.
    LevelDesignCheck(Shipped(level), StartOf(level), &t);
    codes.insert(t.cellCodes.begin(), t.cellCodes.end());
    for (auto [type, n] : t.items) items.insert(type);
    for (auto [type, n] : t.doorTypes) doors.insert(type);
    for (auto [kind, n] : t.enemies) kinds.insert(kind);
    messages.insert(t.messages.begin(), t.messages.end());
  }
  const int special[] = {TILE_POLE, TILE_ROPE, TILE_LADDER_LEFT, TILE_LADDER_RIGHT, TILE_BELT_RIGHT, TILE_BELT_LEFT};
  for (int code : special) EXPECT_TRUE(codes.count(code)) << "cell code " << code;
  for (int code = TILE_HAZARD_FIRST; code <= TILE_HAZARD_LAST; code++) EXPECT_TRUE(codes.count(code)) << code;
  struct Range {
    const char* what;
    int first, last;
  };
  const Range classes[] = {{"wall", 1, TILE_WALL_LAST}, {"scenery", TILE_SCENERY_FIRST, TILE_SCENERY_LAST},
                           {"filler", TILE_FILLER_FIRST, TILE_FILLER_LAST},
                           {"platform", TILE_PLATFORM_FIRST, TILE_PLATFORM_LAST}};
  for (const Range& r : classes) {
    // The two bounds meet exactly when no used code lies in the range: with codes 5 and 9 and the
    // range 6..8, both point at 9. One code of a class is therefore enough, while the scenery loop
    // below asks for every code.
    EXPECT_NE(codes.lower_bound(r.first), codes.upper_bound(r.last)) << r.what;
  }
  for (int code = TILE_SCENERY_FIRST; code <= TILE_SCENERY_LAST; code++) EXPECT_TRUE(codes.count(code)) << code;
  const Range itemRanges[] = {{"nothing", ITEM_NONE, ITEM_NONE}, {"lights", ITEM_TORCH, ITEM_LAMP},
                              {"keys", ITEM_KEY_FIRST, ITEM_KEY_LAST},
                              {"treasures", ITEM_TREASURE_FIRST, ITEM_TREASURE_LAST},
                              {"health", ITEM_HEALTH_FIRST, ITEM_HEALTH_LAST},
                              {"weapons", ITEM_WEAPON_KNIFE, ITEM_WEAPON_LAST}, {"palm", ITEM_PALM, ITEM_PALM},
                              {"map", ITEM_MAP, ITEM_MAP}, {"life", ITEM_LIFE, ITEM_LIFE}};
  for (const Range& r : itemRanges) {
    for (int type = r.first; type <= r.last; type++) EXPECT_TRUE(items.count(type)) << r.what << " " << type;
  }
  // Switches are door records too, so the range runs on through them.
  for (int type = DOOR_FIRST; type <= DOOR_SWITCH_LARGE; type++) EXPECT_TRUE(doors.count(type)) << "door " << type;
  for (int kind = 1; kind <= ENEMY_KINDS; kind++) EXPECT_TRUE(kinds.count(kind)) << "enemy " << kind;
  for (int n = 0; n <= PALM_MESSAGE_LAST; n++) EXPECT_LE(messages.count(n), 1u) << "palm message " << n;
  EXPECT_EQ(messages.count(0), 1u);
  const LevelModel one = Shipped(1);
  const RoomRecord& start = Room(one, 2, 0);
  bool tutorial = false;
  // The type must be tested along with the message, as other items also carry 0 in that field.
  for (const ItemRecord& it : start.items) tutorial = tutorial || (it.type == ITEM_PALM && it.message == 0);
  EXPECT_TRUE(tutorial) << "message 0 lies in the start room of level 1";
}

// Each fault on a copy of level 1, and the line that names it (or its end).
TEST(LevelDesignCheck, FindsTheFaults) {
  struct Case {
    const char* what;
    void (*breakIt)(LevelModel& m);
    const char* expected;
  };
  const Case cases[] = {
      {"an edge opened on one side only",
       [](LevelModel& m) { m.rooms[0].map[1 * ROOM_COLUMNS + ROOM_COLUMNS - 1] = TILE_EMPTY; },
       "room 0,0: right edge at row 1 open, closed in the neighbour"},
      {"an edge opened off the level",
       [](LevelModel& m) { m.rooms[0].map[1 * ROOM_COLUMNS] = TILE_EMPTY; },
       "room 0,0: left edge open at row 1 off the level's edge"},
      {"an enemy of another world",
       [](LevelModel& m) { Room(m, 2, 0).enemies[4] = EnemyRecord{15, ENEMY_LEFT, 3, 6, 0}; },
       "room 2,0: enemy 4: is of kind 15, not of level 1"},
      {"an item in the top wall",
       [](LevelModel& m) { Room(m, 2, 0).items[9] = ItemRecord{ITEM_TREASURE_FIRST, 1, 10, 4, 0}; },
       "room 2,0: item 9: lies in a wall at cell 10,4"},
      {"a gate without its switch",
       [](LevelModel& m) {
         for (LevelRoom& room : m.rooms) {
           for (DoorRecord& d : room.record.doors) {
             // Both switch sizes go, in every room, while the gates keep their records and links.
             if (d.type >= DOOR_SWITCH_SMALL) d = DoorRecord{};
           }
         }
       },
       ": link 1: a gate without a switch"},  // told at the first gate, wherever it lies
      {"the key of the exit door taken away",
       [](LevelModel& m) {
         for (LevelRoom& room : m.rooms) {
           for (ItemRecord& it : room.record.items) {
             // Only the type changes, so the slot stays filled at the same place and the missing
             // key is the one difference.
             if (it.type == ITEM_KEY_FIRST) it.type = ITEM_TREASURE_FIRST;
           }
         }
       },
       ": the exit cannot be reached from the start"},
      {"a start in the air",
       [](LevelModel& m) {
         // Clears the floor row the start stands on, in room 2,0 (index 2), but keeps the wall
         // cells at columns 0 and 31 so that the room's sides stay closed.
         for (int c = 0; c < ROOM_COLUMNS; c++) m.rooms[2].map[8 * ROOM_COLUMNS + c] = c == 0 || c == 31 ? 1 : 0;
       },
       "room 2,0: the start position does not stand on ground"},
  };
  const LevelModel base = Shipped(1);
  // The untouched level must give no problems; otherwise a line found below might not come from
  // the case's own fault.
  ASSERT_TRUE(LevelDesignCheck(base, StartOf(1), nullptr).empty());
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from adding up.
    LevelModel m = base;
    c.breakIt(m);
    const std::vector<std::string> problems = LevelDesignCheck(m, StartOf(1), nullptr);
    bool found = false;
    // Matching the end lets a case leave out the room when it starts with a colon. One fault may
    // bring further lines, so a single match is enough.
    for (const std::string& p : problems) found = found || p.ends_with(c.expected);
    EXPECT_TRUE(found) << c.what << ", found:\n" << Lines(problems);
  }
}
