// SPDX-License-Identifier: GPL-3.0-or-later
// The design rules of check-level on small levels built here: each rule
// failing on a fixture with the line that names it, and passing once the
// fixture is mended; the play checks on a start room, a respawn point and a
// ledge; the rules' own tables against the game's.
#include <gtest/gtest.h>

#include <functional>

#include "game/play/play.h"
#include "tools/leveldesign/leveldesign.h"
#include "tools/levelplay/levelplay.h"

namespace {

constexpr uint8_t kWall = 1;  // tile 0 of set 0
constexpr uint8_t kEmpty = TILE_EMPTY;
constexpr int kFloor = 8;     // the floor row of a hall: level 1 starts standing on it in room 2,0

int At(int c, int r) { return r * ROOM_COLUMNS + c; }

// A room closed all round, open above its floor row (rows 1..floor - 1).
void Hall(LevelModel& m, int c, int r, int floor = kFloor) {
  LevelRoom& room = m.rooms[size_t(r * m.width + c)];
  room.present = true;
  room.record.background = 1;
  for (int y = 0; y < ROOM_ROWS; y++) {
    for (int x = 0; x < ROOM_COLUMNS; x++) {
      const bool open = y >= 1 && y < floor && x >= 1 && x < ROOM_COLUMNS - 1;
      room.map[At(x, y)] = open ? kEmpty : kWall;
    }
  }
}

LevelRoom& Room(LevelModel& m, int c, int r) { return m.rooms[size_t(r * m.width + c)]; }

// A side passage between room c,r and the room to its right, over the open rows.
void Join(LevelModel& m, int c, int r) {
  for (int y = 1; y < kFloor; y++) {
    Room(m, c, r).map[At(ROOM_COLUMNS - 1, y)] = TILE_EMPTY;
    Room(m, c + 1, r).map[At(0, y)] = TILE_EMPTY;
  }
}

// Level 1 (or another) with halls in a row from column first to last of grid row 0, joined.
LevelModel Row(int level, int first, int last) {
  LevelModel m;
  EXPECT_TRUE(LevelCreate(int16_t(level), &m));
  for (int c = first; c <= last; c++) Hall(m, c, 0);
  for (int c = first; c < last; c++) Join(m, c, 0);
  return m;
}

void Give(LevelRoom& room, int slot, ItemRecord item) { room.record.items[slot] = item; }

// A door of colour 1 across the open rows of a hall at column x: the door
// over rows 3..7, a lintel of wall over rows 1..2 (none: the way over it open).
void Door(LevelModel& m, int c, int r, int x, bool lintel = true) {
  Room(m, c, r).record.doors[0] = DoorRecord{1, 1, uint8_t(x), 7, 0};
  for (int y = 1; y < 3; y++) {
    for (int i = 0; i < 2; i++) Room(m, c, r).map[At(x + i, y)] = lintel ? kWall : kEmpty;
  }
}
ItemRecord Treasure(int x) { return ItemRecord{ITEM_TREASURE_FIRST, 1, uint8_t(x), 9, 0}; }

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

// Every hall of a level holds something, so that only the case's rule speaks.
void FillAll(LevelModel& m) {
  for (LevelRoom& room : m.rooms) {
    if (room.present && room.record.items[9].type == ITEM_NONE) room.record.items[9] = Treasure(20);
  }
}

const std::vector<std::string> kPalms = {"WELCOME", "MIND THE SPIKES AHEAD", "A KEY OPENS A DOOR"};

std::vector<std::string> Rules(const LevelModel& m, LevelFigures* f = nullptr) {
  LevelFigures own;
  return LevelRules(m, LevelStartOf(m.level), &kPalms, f != nullptr ? f : &own);
}

// A case: a fixture broken and mended, and the line the broken one gives.
struct RuleCase {
  const char* what;
  std::function<LevelModel(bool broken)> make;
  const char* expected;
};

// The broken fixture gives the expected line, the mended one no line at all.
void ExpectCase(const RuleCase& c, const std::function<std::vector<std::string>(const LevelModel&)>& check) {
  const std::vector<std::string> broken = check(c.make(true));
  EXPECT_TRUE(Has(broken, c.expected)) << c.what << ", found:\n" << Lines(broken);
  const std::vector<std::string> mended = check(c.make(false));
  EXPECT_TRUE(mended.empty()) << c.what << " mended, found:\n" << Lines(mended);
}

}  // namespace

TEST(LevelRules, EachRuleFailsOnItsFixtureAndPassesMended) {
  const RuleCase cases[] = {
      {"an empty room",
       [](bool broken) {
         LevelModel m = Row(1, 2, 3);
         FillAll(m);
         if (broken) Room(m, 3, 0).record.items[9] = ItemRecord{};
         return m;
       },
       "room 3,0: nothing in it"},
      {"a door with nothing behind it",
       [](bool broken) {
         LevelModel m = Row(1, 2, 4);
         FillAll(m);
         Door(m, 3, 0, broken ? 24 : 15);  // room 3,0's treasure (x 20) before it or behind it
         Give(Room(m, 2, 0), 0, ItemRecord{ITEM_KEY_FIRST, 1, 8, 5, 0});
         Room(m, 4, 0).record.items[9] = ItemRecord{};
         Room(m, 4, 0).record.enemies[0] = EnemyRecord{1, ENEMY_LEFT, 20, 9, 0};
         return m;
       },
       "room 3,0: door 0 guards no item, secret or exit"},
      {"a door that can be walked round",
       [](bool broken) {
         LevelModel m = Row(1, 2, 4);
         FillAll(m);
         Door(m, 3, 0, 15, !broken);
         Give(Room(m, 2, 0), 0, ItemRecord{ITEM_KEY_FIRST, 1, 8, 5, 0});
         return m;
       },
       "room 3,0: door 0 can be walked round"},
      {"a key far off the road to its door",
       [](bool broken) {
         LevelModel m = Row(1, 0, 4);
         FillAll(m);
         // a side road down from room 1,0: 1,1 1,2 1,3 1,4 and back along the bottom row
         for (int r = 1; r <= 4; r++) Hall(m, 1, r);
         for (int r = 0; r < 4; r++) {
           for (int x = 10; x < 14; x++) {
             for (int y = kFloor; y < ROOM_ROWS; y++) Room(m, 1, r).map[At(x, y)] = TILE_EMPTY;
             for (int y = 0; y < kFloor; y++) Room(m, 1, r + 1).map[At(x, y)] = TILE_EMPTY;
           }
         }
         Door(m, 4, 0, 15);
         Give(Room(m, 1, broken ? 4 : 1), 0, ItemRecord{ITEM_KEY_FIRST, 1, 20, 5, 0});
         FillAll(m);
         return m;
       },
       "room 4,0: door 0: its nearest key (room 1,4) lies 5 rooms off the road to it, at most 3"},
      {"a palm of spikes with no spikes near",
       [](bool broken) {
         LevelModel m = Row(1, 1, 4);
         FillAll(m);
         Give(Room(m, 2, 0), 0, ItemRecord{ITEM_PALM, 1, 15, 5, 1});
         if (!broken) Room(m, 3, 0).map[At(20, kFloor)] = TILE_SPIKES;
         return m;
       },
       "room 2,0: palm 1 (item 0) speaks of SPIKES, but neither its room nor the next holds spikes"},
      {"a palm at an entrance",
       [](bool broken) {
         LevelModel m = Row(1, 1, 4);
         FillAll(m);
         Give(Room(m, 3, 0), 0, ItemRecord{ITEM_PALM, 1, uint8_t(broken ? 3 : 12), 5, 0});
         return m;
       },
       "room 3,0: palm 0 (item 0) lies 3 cells from an entrance, within 6"},
      {"too many palms",
       [](bool broken) {
         LevelModel m = Row(1, 1, 4);
         FillAll(m);
         for (int c = 1; c <= (broken ? 3 : 2); c++) Give(Room(m, c, 0), 0, ItemRecord{ITEM_PALM, 1, 15, 5, 0});
         return m;
       },
       "3 palms in 4 rooms, at most 2 (one per two rooms)"},
      {"a dark room before any light",
       [](bool broken) {
         LevelModel m = Row(1, 2, 4);
         FillAll(m);
         Room(m, 3, 0).record.dark = 1;
         Give(Room(m, broken ? 4 : 2, 0), 0, ItemRecord{ITEM_TORCH, 1, 8, 5, 0});
         return m;
       },
       "room 3,0: dark, and no light can be taken without passing a dark room"},
      {"an invisible wall",
       [](bool broken) {
         LevelModel m = Row(1, 2, 3);
         FillAll(m);
         Room(m, 3, 0).map[At(10, 5)] = TILE_SET_DRAWN + 1;  // tile 11 of set 0: no image
         if (!broken) Room(m, 3, 0).record.secret = SECRET_HIDDEN;
         return m;
       },
       "room 3,0: 1 undrawn solid cells (an invisible wall), the first at cell 10,9"},
      {"danger that does not rise from the start",
       [](bool broken) {
         LevelModel m = Row(2, 0, 4);
         FillAll(m);
         const int danger[5] = {0, 1, 2, 3, 4};  // enemies of kind 1 in rooms at distances 2, 1, 0, 1, 2
         for (int c = 0; c < 5; c++) {
           const int n = broken ? danger[2 - std::abs(c - 2)] : danger[std::abs(c - 2)];
           for (int i = 0; i < n; i++) Room(m, c, 0).record.enemies[i] = EnemyRecord{1, ENEMY_LEFT, uint8_t(4 + 5 * i), 9, 0};
         }
         return m;
       },
       "danger does not rise with the distance from the start: Spearman -"},
      {"no resting room in six rooms",
       [](bool broken) {
         LevelModel m = Row(2, 0, 4);
         for (int r = 1; r <= 4; r++) Hall(m, 4, r);
         for (int r = 0; r < 4; r++) {
           for (int x = 10; x < 14; x++) {
             for (int y = kFloor; y < ROOM_ROWS; y++) Room(m, 4, r).map[At(x, y)] = TILE_EMPTY;
             for (int y = 0; y < kFloor; y++) Room(m, 4, r + 1).map[At(x, y)] = TILE_EMPTY;
           }
         }
         FillAll(m);
         // distances 0..6 from the start room 2,0: 2,0 3,0 4,0 4,1 4,2 4,3 4,4
         const std::pair<int, int> way[] = {{3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};
         for (auto [c, r] : way) Room(m, c, r).record.enemies[0] = EnemyRecord{2, ENEMY_LEFT, 20, 9, 0};
         for (int c = 0; c <= 2 && broken; c++) Room(m, c, 0).record.enemies[0] = EnemyRecord{2, ENEMY_LEFT, 20, 9, 0};
         return m;
       },
       "no resting room (danger at most 2) at distances 0..5 from the start"},
  };
  for (const RuleCase& c : cases) ExpectCase(c, [](const LevelModel& m) { return Rules(m); });
}

TEST(LevelRules, DangerCountsEnemiesByKindAndCellsUpToTheirLimit) {
  LevelModel m = Row(2, 2, 2);
  LevelRoom& room = Room(m, 2, 0);
  room.record.enemies[0] = EnemyRecord{6, ENEMY_LEFT, 4, 9, 0};            // damage 3
  room.record.enemies[1] = EnemyRecord{1, ENEMY_RIGHT, 10, 9, 0};          // damage 1
  room.record.enemies[2] = EnemyRecord{15, ENEMY_DEFEATED, 16, 9, 0};      // defeated: none
  for (int x = 1; x < 31; x++) room.map[At(x, kFloor)] = TILE_WATER;       // 30 hurting cells: 24
  for (int x = 1; x < 6; x++) room.map[At(x, kFloor + 1)] = TILE_LAVA;     // 5 killing cells
  room.map[At(7, kFloor + 1)] = TILE_HAZARD_FIRST;
  const LevelDanger d = LevelRoomDanger(room);
  EXPECT_EQ(d.enemies, 4 * (3 + 1));
  EXPECT_EQ(d.hurting, 24);
  EXPECT_EQ(d.killing, 3 * 5);
  EXPECT_EQ(d.total, 16 + 24 + 15);
}

TEST(LevelRules, TwinsAndFlatFloors) {
  LevelModel m = Row(1, 0, 4);
  LevelRoom& stairs = Room(m, 0, 0);
  for (int x = 1; x < 31; x++) {
    for (int y = 1; y < ROOM_ROWS - 1; y++) stairs.map[At(x, y)] = y > 2 + x * 2 / 3 ? kWall : kEmpty;
  }
  LevelRoom mirrored = stairs;
  for (int y = 0; y < ROOM_ROWS; y++) {
    for (int x = 0; x < ROOM_COLUMNS; x++) mirrored.map[At(x, y)] = stairs.map[At(ROOM_COLUMNS - 1 - x, y)];
  }
  EXPECT_TRUE(LevelRoomsTwins(stairs, mirrored));
  EXPECT_FALSE(LevelRoomsTwins(stairs, Room(m, 1, 0)));
  EXPECT_TRUE(LevelRoomFlat(Room(m, 1, 0)));
  EXPECT_FALSE(LevelRoomFlat(stairs));
  // a ladder, a rope and platforms count as open cells; a belt is solid
  LevelRoom hall = Room(m, 1, 0);
  LevelRoom fitted = hall;
  for (int y = 1; y < kFloor; y++) fitted.map[At(5, y)] = TILE_ROPE;
  for (int x = 1; x < 31; x++) fitted.map[At(x, 3)] = TILE_PLATFORM_FIRST;
  EXPECT_TRUE(LevelRoomsTwins(hall, fitted));
  for (int x = 1; x < 31; x++) fitted.map[At(x, 3)] = TILE_BELT_RIGHT;
  for (int x = 1; x < 31; x++) fitted.map[At(x, 4)] = TILE_BELT_RIGHT;
  for (int x = 1; x < 31; x++) fitted.map[At(x, 5)] = TILE_BELT_RIGHT;
  EXPECT_FALSE(LevelRoomsTwins(hall, fitted));
}

// Over the levels given: the share of rooms with a twin and of flat rooms,
// and mean danger rising with the level.
TEST(LevelRules, GameRulesOverTheLevelsGiven) {
  // rooms of noise, no two alike, with some copies made twins
  auto noise = [](LevelModel& m, int seed) {
    uint32_t s = uint32_t(seed) * 2654435761u + 1;
    for (LevelRoom& room : m.rooms) {
      if (!room.present) continue;
      for (int i = 0; i < ROOM_MAP_SIZE; i++) {
        s = s * 1103515245u + 12345u;
        room.map[i] = (s >> 16) % 3 == 0 ? kWall : kEmpty;
      }
    }
  };
  LevelModel one = Row(1, 0, 4), two = Row(2, 0, 4);
  for (int r = 1; r < 4; r++) {
    for (int c = 0; c < 5; c++) Hall(two, c, r);
  }
  noise(one, 1);
  noise(two, 2);
  Room(two, 0, 0).record.enemies[0] = EnemyRecord{2, ENEMY_LEFT, 4, 9, 0};
  LevelFigures f1, f2;
  Rules(one, &f1);
  Rules(two, &f2);
  EXPECT_TRUE(LevelGameRules({&one, &two}, {&f1, &f2}).empty());
  EXPECT_EQ(f1.twins + f2.twins, 0);
  // two pairs of twins: 4 of 25 rooms, more than 10 %
  std::copy(std::begin(Room(one, 0, 0).map), std::end(Room(one, 0, 0).map), Room(two, 1, 1).map);
  std::copy(std::begin(Room(one, 1, 0).map), std::end(Room(one, 1, 0).map), Room(two, 2, 1).map);
  std::vector<std::string> problems = LevelGameRules({&one, &two}, {&f1, &f2});
  EXPECT_TRUE(Has(problems, "variety: 4 of 25 rooms (16 %) have a twin, at most 10 %")) << Lines(problems);
  EXPECT_TRUE(Has(problems, "level 2 room 1,1: twin of level 1 room 0,0 (100 % of the cells alike)")) << Lines(problems);
  EXPECT_EQ(f1.twins, 2);
  // level 1 more dangerous than level 2
  Room(one, 0, 0).record.enemies[0] = EnemyRecord{3, ENEMY_LEFT, 4, 9, 0};
  Room(one, 1, 0).record.enemies[0] = EnemyRecord{3, ENEMY_LEFT, 4, 9, 0};
  Rules(one, &f1);
  problems = LevelGameRules({&two, &one}, {&f2, &f1});
  EXPECT_TRUE(Has(problems, "difficulty: level 2's mean danger 0.6 is not above level 1's 3.2")) << Lines(problems);
  // flat floors: the halls of level 2 (15 of 25 rooms)
  for (int r = 1; r < 4; r++) {
    for (int c = 0; c < 5; c++) Hall(two, c, r);
  }
  problems = LevelGameRules({&one, &two}, {&f1, &f2});
  EXPECT_TRUE(Has(problems, "variety: 15 of 25 rooms (60 %) are one flat floor")) << Lines(problems);
}

TEST(LevelRules, TablesAgreeWithTheGame) {
  for (int kind = 1; kind <= ENEMY_KINDS; kind++) {
    EXPECT_EQ(LevelEnemyDamage(kind), EnemyKindGet(int16_t(kind))->damage) << "kind " << kind;
  }
  for (int code = 0; code < 256; code++) {
    const uint8_t tileClass = RoomTileClass(uint8_t(code));
    const bool solid = tileClass == TILE_CLASS_WALL || tileClass == TILE_CLASS_FILLER;
    const bool undrawn = RoomTileSource(uint8_t(code), 2).slot == TILE_NO_IMAGE;
    EXPECT_EQ(LevelCellUndrawnSolid(code), solid && undrawn) << "code " << code;
  }
}

// The play checks, run by the game's own play page over the built-in pack.
TEST(LevelPlayCheck, StartsRespawnsAndLedges) {
  const RuleCase cases[] = {
      {"a deep pit left of the start",
       [](bool broken) {
         LevelModel m = Row(1, 2, 2);
         for (int x = 2; x < 10; x++) {
           for (int y = kFloor; y < (broken ? ROOM_ROWS - 1 : kFloor + 2); y++) Room(m, 2, 0).map[At(x, y)] = TILE_EMPTY;
         }
         return m;
       },
       "room 2,0: from the level's start, LEFT held: a fatal fall in room 2,0"},
      {"an enemy at a room's entrance",
       [](bool broken) {
         LevelModel m = Row(1, 2, 3);
         if (broken) Room(m, 3, 0).record.enemies[0] = EnemyRecord{15, ENEMY_LEFT, 3, 9, 0};
         return m;
       },
       "room 3,0: respawn at 2,45 (entered from the left), no input: hit"},
      {"a ledge over a deep drop",
       [](bool broken) {
         LevelModel m = Row(1, 2, 3);
         for (int x = 16; x < 31; x++) {
           for (int y = kFloor; y < (broken ? ROOM_ROWS - 1 : kFloor + 4); y++) Room(m, 3, 0).map[At(x, y)] = TILE_EMPTY;
         }
         return m;
       },
       "room 3,0: walking off the ledge end at cell 14,9 (right): a fatal fall in room 3,0"},
  };
  for (const RuleCase& c : cases) {
    LevelPlayFigures f;
    ExpectCase(c, [&f](const LevelModel& m) { return LevelPlayCheck(m, nullptr, &f); });
    EXPECT_EQ(f.livesAfterLeft, LIVES_AT_START) << c.what << " mended";
  }
}
