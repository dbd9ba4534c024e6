// SPDX-License-Identifier: GPL-3.0-or-later
// Targets that run the game itself: a level from arbitrary level data, a
// module through the replay, and the game on a damaged preferences image.
// Each input gets a freshly started engine and a zeroed game record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/events/events.h"
#include "engine/platform/headless.h"
#include "engine/platform/options.h"
#include "game/formats/formats.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "game/sound/sound.h"
#include "tests/fuzz/fuzz.h"
#include "tools/modrender/modrender.h"
#include "tools/quibpack/quibpack.h"

namespace {
enum : uint32_t {
  FUZZ_PLAY_TICKS = 200,     // ticks of play after the start
  FUZZ_BUTTON_TICKS = 4,     // ticks one input byte of buttons is held
  FUZZ_MIX_SAMPLES = 4096,   // samples of a module mixed
  FUZZ_PATTERN_MOST = 8192,  // pattern bytes of a module given directly
  FUZZ_SAMPLE_MOST = 4096,   // bytes of one sample or effect given directly
  FUZZ_PALM_SLOT = 10,       // the palm messages' slot in the level data table
  FUZZ_SCRIPT_TICKS = 300,   // ticks of a headless run of a script
};

// The buttons of one input byte: a bit each for the directions, action,
// jump, fire and the menu.
ButtonMask ButtonsOf(uint8_t byte) {
  static constexpr ButtonMask kBits[8] = {BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT, BTN_ACTION, BTN_JUMP, BTN_KEY1, BTN_MENU};
  ButtonMask mask = 0;
  for (int b = 0; b < 8; b++) {
    if (byte & (1 << b)) mask |= kBits[b];
  }
  return mask;
}

// The sound's links outlive a game record; each input starts without them.
void ResetSoundLinks() { *ModLinks() = SoundLinks{}; }

// The game over the engine's memory, events and graphics (no backend), with
// the built-in pack.
void StartEngine() {
  ResetSoundLinks();
  SysStartup startup;
  startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_EVENTS | SYS_MODULE_GRAPHICS;
  startup.app = GameApp();
  FuzzCheck(SysStartModules(startup), "engine start");
  SysEngine()->hasStylus = 0;
  ResUsePack(nullptr);
  ResSetInstallDir("/nonexistent-quib-fuzz");
  PlatSetUserDataDir("/nonexistent-quib-fuzz");
  FuzzCheck(GameCreate(), "game create");
}

void StopEngine() {
  GameDestroy();
  ResSetInstallDir(nullptr);
  PlatSetUserDataDir("");
  SysStopModules();
}

bool Deliver(int16_t type) {
  Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return GameHandleEvent(&e);
}

// True once the game asked to quit (the events it posted are dropped).
bool QuitPosted() {
  bool quit = false;
  while (EvtPending()) {
    Event e;
    EvtNext(&e);
    if (e.type == EVT_QUIT) quit = true;
  }
  return quit;
}

// Ticks of the game with the buttons of buttons[], each held for a few ticks.
void RunTicks(const uint8_t* buttons, size_t count) {
  for (uint32_t t = 0; t < FUZZ_PLAY_TICKS; t++) {
    const size_t i = t / FUZZ_BUTTON_TICKS;
    GameRec()->pendingKeys = i < count ? ButtonsOf(buttons[i]) : 0;
    Deliver(EVT_TICK);
    if (QuitPosted()) break;
  }
}

// A tracked block holding bytes, for a table slot; null for none.
void* BlockOf(const uint8_t* bytes, size_t size) {
  if (size == 0) return nullptr;
  void* block = SysAlloc(uint16_t(size), 0);
  if (block != nullptr) std::memcpy(block, bytes, size);
  return block;
}

void ReplaceSlot(void** slot, void* block) {
  SysRelease(*slot);
  *slot = block;
}
}  // namespace

// The path of quib --level FILE [--room C,R]: the file given to the game's
// options as the command line gives it; a level they take is played from a
// new game (in the room, with --room) through the game's own start-up.
void PlayLevelFile(FuzzReader* in, bool room) {
  char roomText[16] = "";
  if (room) {
    const unsigned column = in->Byte() % 16;
    std::snprintf(roomText, sizeof roomText, "%u,%u", column, unsigned(in->Byte() % 16));
  }
  size_t buttonCount = 0, fileSize = 0;
  const uint8_t* buttons = in->Take(in->Byte(), &buttonCount);
  const uint8_t* file = in->Rest(&fileSize);
  const std::string path = FuzzWriteFile("input.level", file, fileSize);
  std::vector<AppCommandGiven> given = {{"--level", path.c_str()}, {"--no-user-levels", nullptr}};
  if (room) given.push_back(AppCommandGiven{"--room", roomText});
  if (GameTakeCommandOptions(given.data(), int(given.size())) != nullptr) return;
  int16_t level = LEVEL_FIRST;
  while (level < LEVEL_LAST && !GameLevelReplaced(level)) level++;
  FuzzCheck(GameLevelReplaced(level), "a level taken is in place");
  StartEngine();
  GameRecord* rec = GameRec();
  Deliver(EVT_START);
  if (!room) {
    rec->introState = rec->menuState = rec->hiscoreState = rec->endingState = 0;
    rec->level = level;
    rec->playState = PLAY_START;
  }
  FuzzCheck(rec->playState == PLAY_START && rec->level == level, "a new game on the level given");
  RunTicks(buttons, buttonCount);
  Deliver(EVT_QUIT);
  StopEngine();
  FuzzCheck(!GameLevelReplaced(level), "the levels go with the game");
}

// Input: level and form byte (bit 6: the rest is for the --level path,
// PlayLevelFile: with bit 5 a room's column and row bytes for --room, then
// a count of button bytes, the buttons, and the level file; bit 7: the
// resources as crunched blocks, else the plain bytes the blocks decrunch
// to), the start room's column and row, then three pieces of a 16-bit
// length each: room records, room maps and palm text (repeated to the
// text's size); the rest holds the buttons.
int FuzzLevelLoad(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  const uint8_t form = in.Byte();
  if (form & 0x40) {
    PlayLevelFile(&in, (form & 0x20) != 0);
    return 0;
  }
  const int16_t level = int16_t(LEVEL_FIRST + (form & 0x7F) % LEVEL_LAST);
  const bool crunched = (form & 0x80) != 0;
  const LevelGrid grid = LEVEL_GRIDS[level - 1];
  const int16_t column = int16_t(in.Byte() % grid.width);
  const int16_t row = int16_t(in.Byte() % grid.height);
  size_t recordsSize = 0, mapsSize = 0, palmSize = 0, buttonCount = 0;
  const uint8_t* records = in.Take(in.Word(), &recordsSize);
  const uint8_t* maps = in.Take(in.Word(), &mapsSize);
  const uint8_t* palm = in.Take(in.Word(), &palmSize);
  const uint8_t* buttons = in.Rest(&buttonCount);

  StartEngine();
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  Deliver(EVT_START);
  if (!QuitPosted() && links->roomStorePixels != nullptr) {
    const int slot = 2 * (level - 1);
    if (crunched) {  // as GameStart keeps them: only blocks with room for a header and trailer
      const size_t least = S404_HEADER_SIZE + S404_TRAILER_SIZE;
      ReplaceSlot(&links->levelDataTable[slot], recordsSize >= least ? BlockOf(records, recordsSize) : nullptr);
      ReplaceSlot(&links->levelDataTable[slot + 1], mapsSize >= least ? BlockOf(maps, mapsSize) : nullptr);
    }
    if (palmSize != 0) {
      std::vector<uint8_t> text(CAT_PALM_TEXT_SIZE);
      for (size_t i = 0; i < text.size(); i++) text[i] = palm[i % palmSize];
      ReplaceSlot(&links->levelDataTable[FUZZ_PALM_SLOT], BlockOf(text.data(), text.size()));
    }
    rec->introState = rec->menuState = rec->hiscoreState = rec->endingState = 0;
    rec->level = level;
    rec->lives = 3;
    rec->playState = PLAY_LOAD;
    LevelLoad();
    if (!crunched) {
      const size_t room = size_t(row) * size_t(grid.width) + size_t(column);
      const size_t recordsAt = room * ROOM_RECORD_SIZE, mapsAt = room * ROOM_MAP_SIZE;
      std::memcpy(&rec->rooms[0][0] + recordsAt, records, std::min(recordsSize, sizeof rec->rooms - recordsAt));
      std::memcpy(links->roomStorePixels + mapsAt, maps, std::min(mapsSize, size_t(ROOM_STORE_SIZE) - mapsAt));
    }
    rec->roomColumn = column;
    rec->roomRow = row;
    rec->playState = PLAY_ENTER_ROOM;
    rec->playerVisible = 1;
    RunTicks(buttons, buttonCount);
  }
  Deliver(EVT_QUIT);
  StopEngine();
  return 0;
}

// Input: form byte (bit 0: the rest is a ProTracker file for quibpack's
// reader), else the 1084-byte header, patterns of a 16-bit length, a count
// of samples and effects, each an index byte (bit 7: effect index & 31, else
// sample index % 31) and bytes of a 16-bit length; each effect is started
// once during the mix, at a sample given by its index.
int FuzzModulePlay(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  const uint8_t form = in.Byte();
  ModFile module;
  std::vector<PackEntry> effects;
  std::vector<RenderCue> cues;
  if (form & 1) {
    size_t restSize = 0;
    const uint8_t* rest = in.Rest(&restSize);
    std::string error;
    if (!ModRead(FuzzWriteFile("input.mod", rest, restSize), &module, &error)) return 0;
  } else {
    size_t got = 0;
    const uint8_t* header = in.Take(MOD_HEADER_SIZE, &got);
    module.header.assign(MOD_HEADER_SIZE, 0);
    std::memcpy(module.header.data(), header, got);
    const uint8_t* patterns = in.Take(std::min<size_t>(in.Word(), FUZZ_PATTERN_MOST), &got);
    module.patterns.assign(patterns, patterns + got);
    const int count = in.Byte() % 32;
    for (int k = 0; k < count; k++) {
      const uint8_t index = in.Byte();
      const uint8_t* bytes = in.Take(std::min<size_t>(in.Word(), FUZZ_SAMPLE_MOST), &got);
      if (index & 0x80) {
        const int id = index & 31;
        effects.push_back(PackEntry{ResourceId(SFX_RESOURCE_BASE + id), std::vector<uint8_t>(bytes, bytes + got)});
        RenderCue cue;
        cue.at = uint32_t(index & 0x7F) * (FUZZ_MIX_SAMPLES / 128);
        cue.effect = id;
        cues.push_back(cue);
      } else {
        ModSampleInfo& sample = module.samples[index % 31];
        sample.data.assign(bytes, bytes + got);
        sample.length = uint32_t(got);
      }
    }
  }
  std::vector<PackEntry> resources = RenderSplitModule(module, RENDER_DEFAULT_HEADER);
  for (PackEntry& e : effects) {
    std::erase_if(resources, [&e](const PackEntry& r) { return r.id == e.id; });
    resources.push_back(std::move(e));
  }
  ResetSoundLinks();
  RenderHost host;
  FuzzCheck(RenderHostOpen(&host, resources), "render host");
  const std::vector<uint8_t> out = RenderSong(RENDER_DEFAULT_HEADER, FUZZ_MIX_SAMPLES, cues);
  FuzzCheck(out.size() == FUZZ_MIX_SAMPLES, "mixed samples");
  RenderHostClose(&host);
  return 0;
}

// Input: the preferences file; bytes past the image's size hold the buttons.
// The file is read as at start; the image it leaves, with the layout marks
// of a good file, then starts the game and plays.
int FuzzPrefImage(const uint8_t* data, size_t size) {
  StartEngine();
  const std::string folder = FuzzScratchFolder();
  FuzzWriteFile("Quib-preferences.dat", data, size);
  PlatSetUserDataDir(folder);
  PrefLoad();
  PlatSetUserDataDir("/nonexistent-quib-fuzz");
  uint8_t* image = static_cast<uint8_t*>(SysAppPrefsImage());
  FuzzCheck(image != nullptr && SysAppPrefsSize() == GAME_RECORD_SIZE, "preferences image");
  GameRecordMark(reinterpret_cast<GameRecord*>(image));
  Deliver(EVT_START);
  if (!QuitPosted()) {
    const size_t buttonCount = size > GAME_RECORD_SIZE ? size - GAME_RECORD_SIZE : 0;
    RunTicks(buttonCount != 0 ? data + GAME_RECORD_SIZE : data, buttonCount);
  }
  Deliver(EVT_QUIT);
  StopEngine();
  return 0;
}

// Input: a headless script. One that parses is run: the whole program,
// headless, for a few hundred ticks, from no preferences file.
int FuzzHeadlessScript(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<HeadlessStep> steps;
  std::string error;
  if (!HeadlessParseScript(text, &steps, &error)) return 0;
  for (size_t i = 1; i < steps.size(); i++) FuzzCheck(steps[i - 1].tick <= steps[i].tick, "steps sorted by tick");
  const std::string folder = FuzzScratchFolder() + "/data";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  ResetSoundLinks();
  PlatOptions options;
  options.headless = true;
  options.script = text;
  options.ticks = FUZZ_SCRIPT_TICKS;
  options.dataDir = folder;
  ResSetInstallDir("/nonexistent-quib-fuzz");
  SysRunOptions(GameApp(), options);
  ResSetInstallDir(nullptr);
  return 0;
}
