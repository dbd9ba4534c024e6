// SPDX-License-Identifier: GPL-3.0-or-later
// Rooms for tests: a level written in the level source format, compiled and
// loaded through LevelLoad, with marked images and effects so that a test
// can tell which tile, item or effect it sees.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "tests/game/game_fixture.h"

namespace room_test {

// A room map of empty cells over a floor of tile A.
inline std::vector<std::string> Floor() {
  std::vector<std::string> map(ROOM_ROWS, std::string(ROOM_COLUMNS, '.'));
  map[ROOM_ROWS - 1] = std::string(ROOM_COLUMNS, 'A');
  return map;
}

// Pixel marks of the fixture images.
constexpr uint8_t TileMark(int set, int tile) { return uint8_t(1 + set * 11 + tile); }  // tile sets, 1..165
constexpr uint8_t kScenery = 170;   // scenery image: kScenery + tile
constexpr uint8_t kClimbing = 185;  // pole, rope, ladders: kClimbing + tile
constexpr uint8_t kHazard = 190;    // flames .. belts: kHazard + tile (0..17)
constexpr uint8_t BackgroundMark(int b) { return uint8_t(210 + b); }
constexpr uint8_t kItem = 230;      // every item image: kItem + frame
constexpr uint8_t kClosedDoor = 240;   // + frame
constexpr uint8_t kOpenDoor = 246;     // + frame
constexpr uint8_t kSwitch = 251;       // + frame (unused 0, used 1), both sizes
constexpr uint8_t kHudTop = 166;
constexpr uint8_t kHudBottom = 167;

// One room of the fixture level: its map rows (each padded with '.' to 32
// cells, missing rows empty) and its record lines ("background 1", ...).
struct Room {
  int column = 0;
  int row = 0;
  std::vector<std::string> map;
  std::vector<std::string> record;
};

inline std::string LevelSource(int level, const std::vector<Room>& rooms) {
  const LevelGrid grid = LEVEL_GRIDS[level - 1];
  std::string text = "level " + std::to_string(level) + "\ntiles 0 1\n";
  for (int gridRow = 0; gridRow < grid.height; gridRow++) {
    text += "map " + std::to_string(gridRow) + "\n";
    std::string border = "   ";
    for (int c = 0; c < grid.width; c++) border += "+" + std::string(ROOM_COLUMNS, '-');
    border += "+\n";
    text += border;
    for (int r = 0; r < ROOM_ROWS; r++) {
      std::string line = (r < 10 ? "  " : " ") + std::to_string(r) + "|";
      for (int c = 0; c < grid.width; c++) {
        std::string cells(ROOM_COLUMNS, ' ');
        for (const Room& room : rooms) {
          if (room.column != c || room.row != gridRow) continue;
          cells = r < int(room.map.size()) ? room.map[size_t(r)] : "";
          cells.resize(ROOM_COLUMNS, '.');
        }
        line += cells + "|";
      }
      text += line + "\n";
    }
    text += border;
  }
  for (const Room& room : rooms) {
    text += "room " + std::to_string(room.column) + "," + std::to_string(room.row) + "\n";
    for (const std::string& line : room.record) text += "  " + line + "\n";
  }
  return text;
}

// Effect ids of the effects started since ClearEffects, oldest first (two at most).
class RoomFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    for (int s = 0; s < TILE_SETS; s++) Provide(ResourceId(1200 + 5 * s), Frames(5, 11, 5, TileMark(s, 0)));
    Provide(1275, Frames(5, 10, 5, kScenery));
    Provide(1280, Frames(5, 4, 5, kClimbing));
    Provide(1285, Frames(5, 18, 5, kHazard));
    for (int b = 1; b <= 9; b++) Provide(ResourceId(1100 + 10 * (b - 1)), Frames(32, 1, 32, BackgroundMark(b)));
    Provide(1300, Frames(10, 10, 15, kItem));
    Provide(1310, Frames(15, 4, 15, kItem));
    Provide(1320, Frames(10, 4, 15, kItem));
    Provide(1330, Frames(15, 3, 15, kItem));
    Provide(1340, Frames(10, 2, 15, kItem));
    const int weaponWidths[5] = {16, 14, 28, 21, 14};
    for (int k = 0; k < 5; k++) Provide(ResourceId(1350 + 10 * k), Frames(weaponWidths[k], 1, 10, kItem));
    Provide(1400, Frames(10, 5, 25, kClosedDoor));
    Provide(1410, Frames(20, 4, 25, kOpenDoor));
    Provide(1420, Frames(15, 2, 15, kSwitch));
    Provide(1430, Frames(11, 2, 11, kSwitch));
    Provide(1045, std::vector<uint8_t>(160 * 20, kHudTop));
    Provide(1050, std::vector<uint8_t>(160 * 10, kHudBottom));
    for (int id = 0; id < SFX_COUNT; id++) Provide(ResourceId(SFX_RESOURCE_BASE + id), {uint8_t(id), 0x80, 0x80});
  }

  void TearDown() override {
    PlatSelect(nullptr);
    GameFixture::TearDown();
  }

  // Frames of w x h, frame f filled with mark + f.
  static std::vector<uint8_t> Frames(int w, int frames, int h, uint8_t mark) {
    std::vector<uint8_t> image(size_t(w) * h * frames);
    for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(mark + i / (size_t(w) * h));
    return image;
  }

  // Compiles the level source, starts the game and loads the level.
  void Start(int level, const std::vector<Room>& rooms) {
    LevelModel model;
    std::vector<uint8_t> records, maps;
    std::string error;
    ASSERT_TRUE(LevelSourceCompile(LevelSource(level, rooms), "fixture.level", &model, &records, &maps, &error))
        << error << "\n" << LevelSource(level, rooms);
    ProvideCrunched(ResourceId(LEVEL_RECORDS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)), records);
    ProvideCrunched(ResourceId(LEVEL_MAPS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)), maps);
    Deliver(EVT_START);
    rec->level = int16_t(level);
    rec->playState = PLAY_LOAD;
    LevelLoad();
    rec->resumed = 0;
  }

  // The hero at (x, y) enters room (column, row).
  void Enter(int column, int row, int x, int y) {
    rec->roomColumn = int16_t(column);
    rec->roomRow = int16_t(row);
    rec->playerX = int16_t(x);
    rec->playerY = int16_t(y);
    ClearEffects();
    RoomEnter();
  }

  uint8_t At(int x, int y) {
    return GameLink()->screenPixels[(rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x];
  }
  uint8_t Clean(int x, int y) { return GameLink()->cleanPixels[y * BUFFER_PITCH + x]; }
  uint8_t Saved(int x, int y) { return GameLink()->savedPixels[y * BUFFER_PITCH + x]; }
  // The pixel at the top-left corner of map cell (c, r).
  uint8_t Cell(int c, int r) { return At(CELL_SIZE * c, ROOM_TOP + CELL_SIZE * r); }

  void ClearEffects() {
    SoundLinks* links = ModLinks();
    for (ChannelLinks& c : links->channels) c.start = nullptr;
    ModRecord()->nextEffectChannel = MIX_FIRST_EFFECT_CHANNEL;
  }
  std::vector<int> Effects() {
    std::vector<int> ids;
    for (int ch = MIX_FIRST_EFFECT_CHANNEL; ch < MIX_CHANNELS; ch++) {
      const uint8_t* start = ModLinks()->channels[ch].start;
      if (start != nullptr) ids.push_back(start[0]);
    }
    return ids;
  }

  // The wall clock the game reads, in hundredths.
  void SetTime(uint32_t hundredths) {
    sTime = hundredths;
    clock = PlatformBackend{};
    clock.clock100ns = [] { return uint64_t(sTime) * 100000u; };
    PlatSelect(&clock);
  }

 private:
  static inline uint32_t sTime = 0;
  PlatformBackend clock{};
};

}  // namespace room_test
