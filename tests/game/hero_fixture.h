// SPDX-License-Identifier: GPL-3.0-or-later
// One room of level 1 written in the level source format, the game's
// images and effects, and the play frame order on the headless clock: the
// hero, the enemies and the shot tested as they run in play.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/headless.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"
#include "tests/common/room_source.h"
#include "tests/game/game_fixture.h"

class HeroRig : public GameFixture {
 protected:
  static constexpr uint8_t kHeroInk = 7, kEnemyInk = 9, kShotInk = 5, kFrameMark = 40;
  static constexpr int kRows = 26, kColumns = 32;
  static constexpr uint32_t kFrameMs = 40;

  void SetUp() override {
    GameFixture::SetUp();
    Provide(1500, std::vector<uint8_t>(10 * 345, kHeroInk));
    for (int k = 1; k <= 15; k++) {
      if (k != 2) Provide(ResourceId(1515 + 5 * k), std::vector<uint8_t>(15 * 60, kEnemyInk));
    }
    // kind 2 drawn as four marks: frame f's top-left pixel kFrameMark + f, an outline pixel beside frame 2's
    std::vector<uint8_t> marks(15 * 60, 0);
    for (int f = 0; f < 4; f++) marks[size_t(f) * 15 * 15] = uint8_t(kFrameMark + f);
    marks[15 * 15 * 2 + 1] = INDEX_OUTLINE;
    Provide(1525, marks);
    Provide(1290, std::vector<uint8_t>(5 * 20, kShotInk));
    for (int id = 0; id < 32; id++) Provide(ResourceId(7000 + id), std::vector<uint8_t>(4, 128));
    Deliver(EVT_START);
    PlatOptions options;
    options.headless = true;
    options.ticks = 1;
    ASSERT_TRUE(PlatHeadlessBackend()->open(options));
    PlatSelect(PlatHeadlessBackend());
    map.assign(kRows, std::string(kColumns, '.'));
    map[kRows - 1] = std::string(kColumns, 'A');  // the floor
  }
  void TearDown() override {
    PlatSelect(nullptr);
    PlatHeadlessBackend()->close();
    GameFixture::TearDown();
  }

  // The room's map, row 0 first, in the legend of the level source; the
  // floor is map row 25.
  std::vector<std::string> map;
  void Put(int column, int row, const std::string& cells) { map[size_t(row)].replace(size_t(column), cells.size(), cells); }

  // Top edge of a hero (or an enemy) standing on map row g; object row Stand(g) / 5.
  static int16_t Stand(int g) { return int16_t(5 * (g + 1)); }

  // Parses the room (as room column, row of level 1, the only room given),
  // lays it into the record and enters it with the hero at (x, y).
  void Enter(int16_t x, int16_t y, const std::string& statements = "", int column = 0, int row = 0) {
    const std::string text = RoomSource(map, column, row, "  background 1\n" + statements);
    LevelModel model;
    std::vector<uint8_t> records, maps;
    std::string error;
    ASSERT_TRUE(LevelSourceCompile(text, "hero-test.level", &model, &records, &maps, &error)) << error;
    ASSERT_LE(records.size(), sizeof rec->rooms);
    ASSERT_LE(maps.size(), size_t(ROOM_STORE_SIZE));
    std::memcpy(rec->rooms, records.data(), records.size());
    std::memcpy(GameLink()->roomStorePixels, maps.data(), maps.size());
    rec->level = 1;
    rec->levelWidth = model.width;
    rec->levelHeight = model.height;
    rec->roomColumn = int16_t(column);
    rec->roomRow = int16_t(row);
    rec->playerX = x;
    rec->playerY = y;
    rec->health = 100;
    rec->lives = 5;
    Unprotect();
    RoomEnter();
    ASSERT_EQ(rec->playState, PLAY_RUN);
  }

  uint32_t Seconds() { return uint32_t(SysGetSeconds()); }
  void Unprotect() { rec->spawnTime = Seconds() - 10; }
  void Protect() { rec->spawnTime = Seconds(); }

  // One frame of play as the play screen runs it in PLAY_RUN, after 40 ms of
  // the virtual clock; effects gets the effects it started.
  void Frame(uint32_t buttons = 0) {
    PlatHeadlessAdvanceAudio(kFrameMs);
    rec->buttonsPrev = rec->buttonsNow;
    rec->buttonsNow = buttons;
    for (ChannelLinks& c : ModLinks()->channels) c.start = nullptr;
    RoomAnimate(GameLink()->roomMap);
    PlayerUpdate();
    if (rec->playState == PLAY_RUN) {
      EnemyUpdate(RoomEnemies(), true);
      EnemyUpdate(RoomEnemies(), false);
      PlayerDraw();
    }
    effects.clear();
    for (int i = MIX_FIRST_EFFECT_CHANNEL; i < MIX_CHANNELS; i++) {
      for (int id = 0; id < SFX_COUNT; id++) {
        if (ModLinks()->channels[i].start != nullptr && ModLinks()->channels[i].start == ModLinks()->effects[id]) {
          effects.push_back(id);
        }
      }
    }
  }
  bool Played(int id) const {
    for (int e : effects) {
      if (e == id) return true;
    }
    return false;
  }

  uint8_t At(int x, int y) {
    return GameLink()->screenPixels[(rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x];
  }

  std::vector<int> effects;
};
