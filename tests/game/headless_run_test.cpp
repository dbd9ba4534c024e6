// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, run headless from start to quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/play/play.h"
#include "tests/game/run_fixture.h"

TEST(HeadlessRun, RunsTwoHundredFiftyTicksOfScriptedInputAndTakesEverythingDown) {
  ScratchUserDir data;
  ASSERT_EQ(RunGame("10 down RIGHT\n20 up RIGHT\n30 touch 120 160\n31 lift\n40 press F1\n", 250), SYS_EXIT_OK);
  const std::vector<TickSeen>& seen = Seen();
  ASSERT_EQ(seen.size(), 250u);
  // seen[n] is tick n + 1; input of a script line comes just before its tick
  EXPECT_EQ(seen[8].buttons, 0u);
  EXPECT_EQ(seen[9].buttons, BTN_RIGHT);
  EXPECT_EQ(seen[18].buttons, BTN_RIGHT);
  EXPECT_EQ(seen[19].buttons, 0u);
  EXPECT_EQ(seen[28].stylusDown, 0);
  EXPECT_EQ(seen[29], (TickSeen{0, 80, 80, 1, 120, 160}));  // display (120, 160) less the frame's origin (40, 80)
  EXPECT_EQ(seen[30].stylusDown, 0);
  EXPECT_EQ(seen[39].buttons, 0u);
  EXPECT_EQ(seen[40].buttons, BTN_MENU);  // F1 let go before tick 41
  EXPECT_EQ(seen[41].buttons, 0u);
  EXPECT_EQ(SysEngine()->platform, nullptr);
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
  EXPECT_EQ(SysGetGameRecord(), nullptr);
}

TEST(HeadlessRun, AStylusHeldAcrossTheQuitSwitchIsWaitedOut) {
  ScratchUserDir data;
  ASSERT_EQ(RunGame("2 touch 120 160\n4 quit\n", 0), SYS_EXIT_OK);  // the switch to no screen polls until the stylus lifts
  EXPECT_EQ(SysEngine()->platform, nullptr);
}

namespace {
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
}  // namespace

TEST(HeadlessRun, ALevelInProgressResumesAndItsStateSurvivesTheRun) {
  ScratchUserDir data;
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

  // closed before the first tick: the start and the shutdown alone
  ASSERT_EQ(RunGame("1 quit\n", 0), SYS_EXIT_OK);

  std::vector<uint8_t> after = FileBytes(prefs);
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
