// SPDX-License-Identifier: GPL-3.0-or-later
// Headless play in a busy room, one whole game tick per iteration with the
// frame drawn and presented: twelve rows of animated cells, five enemies on
// patrol and the hero firing a pistol across the room.
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstring>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/headless.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "tests/common/room_source.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Level 1's start room (2, 0): the hero on a floor at row 8, flames, water,
// spikes and belts in rows 9..20, enemies walking on the floor at row 25.
std::string BusyRoom() {
  std::vector<std::string> map(26, std::string(32, '.'));
  map[8] = std::string(32, 'A');
  const char animated[] = {'*', '~', '^', '>', '<', '~'};
  for (int r = 9; r <= 20; r++) {
    for (int c = 0; c < 32; c++) map[size_t(r)][size_t(c)] = animated[(r + c) % 6];
  }
  map[25] = std::string(32, 'A');
  for (int r = 21; r < 25; r++) map[size_t(r)][0] = map[size_t(r)][31] = 'A';
  std::string text = RoomSource(map, 2, 0, "  background 3\n");
  for (int e = 0; e < 5; e++) {
    text += "  enemy " + std::to_string(e) + ": kind " + std::to_string(3 + e) + (e % 2 == 0 ? " right" : " left") +
            " at " + std::to_string(3 + 5 * e) + ",26\n";
  }
  return text;
}

// The program's records over the headless backend, the built-in pack with
// the busy room as level 1, and play running in that room.
struct BusyPlay {
  BusyPlay() {
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_FRAME | SYS_MODULE_EVENTS | SYS_MODULE_GRAPHICS;
    startup.backend = PlatHeadlessBackend();
    startup.options = &options;
    startup.app = GameApp();
    options.headless = true;
    options.ticks = 1;
    if (!SysStartModules(startup)) return;
    const ResPack builtin = ResBuiltinPack();
    std::vector<PackEntry> entries;
    LevelModel model;
    std::vector<uint8_t> records, maps;
    std::string error;
    if (!PackRead(std::vector<uint8_t>(builtin.data, builtin.data + builtin.size), &entries) ||
        !LevelSourceCompile(BusyRoom(), "busy.level", &model, &records, &maps, &error)) {
      return;
    }
    entries.push_back(PackEntry{LEVEL_RECORDS_FIRST, S404Crunch(records.data(), uint32_t(records.size()))});
    entries.push_back(PackEntry{LEVEL_MAPS_FIRST, S404Crunch(maps.data(), uint32_t(maps.size()))});
    bytes = PackWrite(entries);
    pack = ResPack{bytes.data(), uint32_t(bytes.size())};
    ResUsePack(&pack);
    if (!GameCreate()) return;
    Event start{};
    start.type = EVT_START;
    GameHandleEvent(&start);
    GameRecord* rec = GameRec();
    rec->introState = 0;
    rec->level = 1;
    rec->playState = PLAY_START;
    for (int i = 0; i < 8 && rec->playState != PLAY_RUN; i++) {  // start, load, intro, room
      if (rec->playState == PLAY_INTRO) rec->pendingKeys = BTN_ACTION;
      GameTick();
    }
    ok = rec->playState == PLAY_RUN;
  }
  ~BusyPlay() {
    if (GameRec() != nullptr) GameDestroy();
    ResUsePack(nullptr);
    SysStopModules();
  }
  // Armed, unharmed and in play, whatever the last tick did.
  void Keep() {
    GameRecord* rec = GameRec();
    rec->weapon = ITEM_FIREARM_FIRST;
    rec->ammo = 99;
    rec->health = HEALTH_MAX;
    rec->spawnTime = static_cast<uint32_t>(SysGetSeconds());
    rec->playState = PLAY_RUN;
    rec->pendingKeys = BTN_KEY1;  // fire
  }
  PlatOptions options;
  std::vector<uint8_t> bytes;
  ResPack pack{};
  bool ok = false;
};

void BM_PlayBusyRoomTick(benchmark::State& state) {
  BusyPlay play;
  if (!play.ok) return state.SkipWithError("no play in the busy room");
  int64_t shots = 0, enemies = 0;
  std::vector<double> rates;
  int64_t ticks = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    play.Keep();
    GameTick();
    shots += GameRec()->shotStep != 0 ? 1 : 0;
    if (++ticks % 5000 == 0) {
      rates.push_back(5000 / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      start = std::chrono::steady_clock::now();
    }
  }
  if (!rates.empty()) BenchRecord(BenchFigure{"play in the busy room, presented every tick: ticks per second", rates, 100000, true});
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) enemies += EnemyActive(RoomEnemies()[i]) ? 1 : 0;
  state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["shot_ticks"] = double(shots) / double(state.iterations());
  state.counters["enemies"] = double(enemies);
}
BENCHMARK(BM_PlayBusyRoomTick);

}  // namespace
