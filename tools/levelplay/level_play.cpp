// SPDX-License-Identifier: GPL-3.0-or-later
// The game run by hand: the headless backend on its virtual clock, the
// engine's memory, events and graphics, the game's start-up, and the play
// page ticked frame by frame.
#include <cstring>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/headless.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "tools/levelplay/levelplay.h"

namespace {

constexpr uint32_t kFrameMs = 40;
constexpr size_t kPlayBytes = 13944;  // the record up to the sound state, which play leaves alone
constexpr int kSettleTicks = 20;      // ticks allowed to reach the intro, and then play

struct PlayState {
  bool started = false;
  std::vector<uint8_t> pack;  // the resources given, as a pack
  ResPack use{};
};
PlayState gPlay;

// The model in place of its level, as the game plays a level of the player's.
bool PutLevel(const LevelModel& model, std::string* error) {
  std::vector<uint8_t> records, maps;
  if (!LevelCompile(model, &records, &maps, error)) return false;
  const std::vector<uint8_t> crunchedRecords = S404Crunch(records.data(), uint32_t(records.size()));
  const std::vector<uint8_t> crunchedMaps = S404Crunch(maps.data(), uint32_t(maps.size()));
  if (!GameLevelReplace(model.level, crunchedRecords.data(), uint32_t(crunchedRecords.size()), crunchedMaps.data(),
                        uint32_t(crunchedMaps.size()), 1, "")) {
    *error = "the level's resources are larger than the game's loader takes";
    return false;
  }
  return true;
}

bool Fail(const std::string& what, std::string* error) {
  *error = what;
  LevelPlayStop();
  return false;
}

}  // namespace

bool LevelPlayStart(int16_t level, const LevelModel* model, const std::vector<PackEntry>* resources,
                    std::string* error) {
  LevelPlayStop();
  if (LevelGet(level) == nullptr) return Fail("no level " + std::to_string(level), error);
  if (model != nullptr && model->level != level) return Fail("the source holds another level", error);
  if (resources != nullptr) {
    gPlay.pack = PackWrite(*resources);
    gPlay.use = ResPack{gPlay.pack.data(), uint32_t(gPlay.pack.size())};
    ResUsePack(&gPlay.use);
  }
  PlatOptions options;
  options.headless = true;
  options.ticks = 1;
  if (!PlatHeadlessBackend()->open(options)) return Fail("the headless backend does not open", error);
  PlatSelect(PlatHeadlessBackend());
  gPlay.started = true;
  SysStartup startup;
  startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_EVENTS | SYS_MODULE_GRAPHICS;
  startup.app = GameApp();
  startup.width = 240;
  startup.height = 320;
  if (!SysStartModules(startup) || !GameCreate()) return Fail("the game does not start", error);
  if (model != nullptr && !PutLevel(*model, error)) return Fail(*error, error);
  Event e{};
  e.type = EVT_START;
  GameHandleEvent(&e);
  GameRecord* rec = GameRec();
  rec->introState = rec->menuState = rec->hiscoreState = rec->endingState = 0;
  rec->level = level;
  rec->playState = PLAY_START;
  for (int i = 0; i < kSettleTicks && rec->playState != PLAY_INTRO; i++) LevelPlayTick(0);
  LevelPlayTick(BTN_ACTION);
  for (int i = 0; i < kSettleTicks && rec->playState != PLAY_RUN; i++) LevelPlayTick(0);
  if (rec->playState != PLAY_RUN) return Fail("the level does not reach play", error);
  return true;
}

GameRecord* LevelPlayRecord() { return gPlay.started ? GameRec() : nullptr; }

void LevelPlayTick(uint32_t buttons) {
  GameRecord* rec = GameRec();
  PlatHeadlessAdvanceAudio(kFrameMs);
  rec->buttonsNow = buttons;
  PlayScreenTick();
  rec->buttonsPrev = buttons;
}

LevelPlaySnapshot LevelPlayTake() {
  const uint8_t* rec = reinterpret_cast<const uint8_t*>(GameRec());
  const uint8_t* links = reinterpret_cast<const uint8_t*>(GameLink());
  return LevelPlaySnapshot{std::vector<uint8_t>(rec, rec + kPlayBytes),
                           std::vector<uint8_t>(links, links + sizeof(GameLinks))};
}

void LevelPlayRestore(const LevelPlaySnapshot& s) {
  std::memcpy(GameRec(), s.record.data(), kPlayBytes);
  std::memcpy(GameLink(), s.links.data(), sizeof(GameLinks));
}

// As the program ends: the quit event's shutdown (assets, songs and effects
// freed, so that no song of this game is left for the next), then the record.
void LevelPlayStop() {
  if (gPlay.started) {
    if (GameRec() != nullptr) {
      Event e{};
      e.type = EVT_QUIT;
      GameHandleEvent(&e);
      GameDestroy();
    }
    SysStopModules();
    PlatSelect(nullptr);
    PlatHeadlessBackend()->close();
  }
  if (gPlay.use.data != nullptr) ResUsePack(nullptr);
  gPlay = PlayState();
}
