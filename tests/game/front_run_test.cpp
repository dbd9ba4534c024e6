// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, headless, through its front end: where a first start
// stands after so many ticks, read back from the preferences it leaves, and
// preferences images from elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"
#include "tests/common/scratch.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
struct Scratch : ScratchDir {
  Scratch() : ScratchDir("quib-front") {}
  std::string Prefs() const { return path + "/Quib-preferences.dat"; }
};

// Runs the program for ticks timer messages with the script's input; the
// record it saved.
GameRecord RunProgram(const Scratch& data, const std::string& script, uint32_t ticks) {
  PlatOptions options;
  options.headless = true;
  options.script = script;
  options.ticks = ticks;
  options.dataDir = data.path;
  EXPECT_EQ(SysRunOptions(GameApp(), options), 0);
  GameRecord saved;
  std::memset(&saved, 0, sizeof saved);
  FILE* f = std::fopen(data.Prefs().c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) {
    EXPECT_EQ(std::fread(&saved, 1, sizeof saved, f), sizeof saved);
    std::fclose(f);
  }
  return saved;
}

void WritePrefs(const Scratch& data, const GameRecord& image) {
  FILE* f = std::fopen(data.Prefs().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(&image, 1, sizeof image, f);
  std::fclose(f);
}
}  // namespace

TEST(FrontRun, AFirstStartTellsTheStoryIdlesIntoTheTableAndComesBack) {
  struct Case {
    uint32_t ticks;
    int16_t intro, menu, hiscore;
  } cases[] = {
      {60, INTRO_FIRST_PAUSE, 0, 0},  // the first picture's pause
      {1200, INTRO_SCENE, 0, 0},
      {2500, 0, MENU_RUN, 0},         // the scene lasts 83 seconds
      {2900, 0, 0, HISCORE_TABLE},    // 16 seconds idle on the menu
      {3400, 0, MENU_RUN, 0},         // 16 seconds of the table
  };
  for (const Case& c : cases) {
    Scratch data;
    GameRecord saved = RunProgram(data, "", c.ticks);
    EXPECT_EQ(saved.introState, c.intro) << c.ticks;
    EXPECT_EQ(saved.menuState, c.menu) << c.ticks;
    EXPECT_EQ(saved.hiscoreState, c.hiscore) << c.ticks;
    EXPECT_EQ(saved.playState, 0) << c.ticks;
  }
}

TEST(FrontRun, ASkipReachesTheMenuAndItsChoiceOfLevelIsSaved) {
  Scratch data;
  GameRecord saved = RunProgram(data, "40 press RETURN\n", 80);
  EXPECT_EQ(saved.introState, 0);
  EXPECT_EQ(saved.menuState, MENU_RUN);
  EXPECT_EQ(saved.menuSelection, 1);
  saved = RunProgram(data, "20 press RETURN\n60 press UP\n62 press UP\n70 press RETURN\n", 80);
  EXPECT_EQ(saved.menuState, 0);
  EXPECT_EQ(saved.playState, PLAY_INTRO);  // play started at once and waits on the level's intro
  EXPECT_EQ(saved.level, 3);
}

TEST(FrontRun, LeaveTheGameEndsTheRun) {
  // the run would go on to tick 3000 and save its frame there; the quit ends it long before
  Scratch data;
  PlatOptions options;
  options.headless = true;
  options.script = "20 press RETURN\n40 press DOWN\n50 press RETURN\n";
  options.ticks = 3000;
  options.dataDir = data.path;
  options.framesDir = data.path;
  options.frameTicks = {40, 3000};
  EXPECT_EQ(SysRunOptions(GameApp(), options), 0);
  EXPECT_TRUE(std::filesystem::exists(data.path + "/frame-00040.png"));
  EXPECT_FALSE(std::filesystem::exists(data.path + "/frame-03000.png"));
  EXPECT_EQ(SysEngine()->platform, nullptr);
}

TEST(FrontRun, APreferencesImageFromElsewhereStartsSoundly) {
  // every byte of the image made up, only the layout marks right
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    Scratch data;
    GameRecord image;
    std::vector<uint8_t> bytes(sizeof image);
    uint32_t x = seed * 2654435761u;
    for (uint8_t& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<uint8_t>(x >> 16);
    }
    std::memcpy(&image, bytes.data(), sizeof image);
    image.layoutMark = 1;
    image.layoutMark2 = 0;
    image.recordReady = 1;
    // odd seeds resume a level, which keeps the other pages' words as saved
    image.playState = (seed & 1) != 0 ? PLAY_RUN : 0;
    WritePrefs(data, image);
    GameRecord saved = RunProgram(data, "30 press RETURN\n31 touch 120 160\n32 lift\n", 400);
    if ((seed & 1) == 0) {
      EXPECT_EQ(saved.introState, 0) << seed;  // a fresh intro, skipped
      EXPECT_EQ(saved.menuState, MENU_RUN) << seed;
      EXPECT_EQ(std::memcmp(saved.hiscoreScores, image.hiscoreScores, sizeof image.hiscoreScores), 0) << seed;
    }
  }
}
