// The real program, run headless from start to quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/headless.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "tests/common/scratch.h"

namespace {
// A scratch folder as the user's data directory.
struct Scratch {
  ScratchDir folder{"quib-game"};
  std::string path = folder.path;
  Scratch() { PlatSetUserDataDir(path); }
  ~Scratch() { PlatSetUserDataDir(""); }
};

// What the game saw in one tick, read from its record after the tick ran.
struct TickSeen {
  uint32_t buttons;
  int16_t stylusX, stylusY;
  uint8_t stylusDown;
  bool operator==(const TickSeen&) const = default;
};
std::vector<TickSeen> gSeen;

bool WatchEvent(const Event* event) {
  const bool handled = GameHandleEvent(event);
  const GameRecord* rec = GameRec();
  if (event->type == EVT_TICK && rec != nullptr) {
    gSeen.push_back(TickSeen{rec->buttonsNow, rec->stylusX, rec->stylusY, rec->stylusDown});
  }
  return handled;
}

// The game's table, watched tick by tick.
const AppInterface* WatchedGame() {
  static AppInterface watched = [] {
    AppInterface app = *GameApp();
    app.handleEvent = WatchEvent;
    return app;
  }();
  return &watched;
}

// Runs the whole program headless; gSeen gets every tick.
void RunGame(const std::string& script, uint32_t ticks) {
  PlatOptions options;
  options.headless = true;
  options.script = script;
  options.ticks = ticks;
  gSeen.clear();
  ASSERT_EQ(SysRunOptions(WatchedGame(), options), SYS_EXIT_OK);
}
}  // namespace

TEST(HeadlessRun, RunsTwoHundredFiftyTicksOfScriptedInputAndTakesEverythingDown) {
  Scratch data;
  RunGame("10 down RIGHT\n20 up RIGHT\n30 touch 120 160\n31 lift\n40 press F1\n", 250);
  ASSERT_EQ(gSeen.size(), 250u);
  // gSeen[n] is tick n + 1; input of a script line comes just before its tick
  EXPECT_EQ(gSeen[8].buttons, 0u);
  EXPECT_EQ(gSeen[9].buttons, BTN_RIGHT);
  EXPECT_EQ(gSeen[18].buttons, BTN_RIGHT);
  EXPECT_EQ(gSeen[19].buttons, 0u);
  EXPECT_EQ(gSeen[28].stylusDown, 0);
  EXPECT_EQ(gSeen[29], (TickSeen{0, 80, 80, 1}));  // display (120, 160) less the frame's origin (40, 80)
  EXPECT_EQ(gSeen[30].stylusDown, 0);
  EXPECT_EQ(gSeen[39].buttons, 0u);
  EXPECT_EQ(gSeen[40].buttons, BTN_MENU);  // F1 let go before tick 41
  EXPECT_EQ(gSeen[41].buttons, 0u);
  EXPECT_EQ(SysEngine()->platform, nullptr);
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
  EXPECT_EQ(SysGetGameRecord(), nullptr);
}

TEST(HeadlessRun, AStylusHeldAcrossTheQuitSwitchIsWaitedOut) {
  Scratch data;
  RunGame("2 touch 120 160\n4 quit\n", 0);  // the switch to no screen polls until the stylus lifts
  EXPECT_EQ(SysEngine()->platform, nullptr);
}

namespace {
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
}  // namespace

TEST(HeadlessRun, ALevelInProgressResumesAndItsStateSurvivesTheRun) {
  Scratch data;
  GameRecord saved;
  std::memset(&saved, 0, sizeof saved);
  saved.recordReady = 1;
  saved.layoutMark = 1;
  saved.savedMusicVolume = 16;
  saved.savedEffectVolume = 0;
  saved.savedSongIndex = 3;
  saved.hiscoreScores[0] = 7000;
  std::memcpy(saved.hiscoreNames[0], "QIB", 4);
  saved.playState = PLAY_RUN;
  saved.level = 2;
  saved.levelWidth = 5;
  saved.levelHeight = 8;
  saved.score = 345;
  saved.lives = 4;
  saved.roomColumn = 3;
  saved.roomRow = 6;
  saved.playerX = 55;
  for (int k = 0; k < 40; k++) {
    for (int i = 0; i < ROOM_RECORD_SIZE; i++) saved.rooms[k][i] = static_cast<uint8_t>(k * 3 + i);
  }
  saved.rooms[7][5] = 0;    // an item taken
  saved.rooms[7][55] = 99;  // a door opened
  std::vector<uint8_t> image(sizeof saved);
  std::memcpy(image.data(), &saved, sizeof saved);
  std::string prefs = data.path + "/Quib-preferences.dat";
  WriteAll(prefs, image);

  RunGame("", 30);

  std::vector<uint8_t> after = ReadAll(prefs);
  ASSERT_EQ(after.size(), image.size());
  GameRecord* out = reinterpret_cast<GameRecord*>(after.data());
  EXPECT_EQ(out->playState, PLAY_RESUME_ROOM);
  EXPECT_EQ(out->resumed, 1);
  // every listed field the run did not change reads back as it was written
  struct Span {
    size_t from, to;  // [from, to)
  } listed[] = {{0, 47}, {162, 170}, {172, 178}, {178, 13364}, {13364, 13376}, {13396, 13488}, {33695, 33697}};
  for (const Span& s : listed) {
    for (size_t i = s.from; i < s.to; i++) ASSERT_EQ(after[i], image[i]) << "byte " << i;
  }
}
