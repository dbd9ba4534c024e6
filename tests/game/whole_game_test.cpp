// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games replayed headless from scripts in tests/game/replays, on the
// small test levels: every page of the game, and the same game every time.
#include <cstdlib>

#include "tests/common/sdl_events.h"
#include "tests/game/replay_fixture.h"

using namespace replay_test;

namespace {

constexpr uint32_t kLongest = 4000;  // ticks; the whole game quits by itself before this

// The ticks of the saved frames: the pause menu, the palm message, the level
// map, the restart dialog, level 3's intro and completion, the name entry.
const std::vector<uint32_t> kFrameTicks = {104, 109, 150, 400, 663, 670, 800, 3044};

TEST(WholeGame, FromTheFirstStartThroughEveryLevelToTheHiscoreEntry) {
  ScratchUserDir data;
  const Replay game = RunReplay(data.path, TextOf(ReplayPath("whole-game.replay")), kLongest, kFrameTicks, {}, TestLevels());
  ASSERT_LT(game.pages.size(), kLongest) << "the script's Escape should end the run\n" << game.Changes();
  uint32_t at = game.FirstTick(&Pages::menu, MENU_RUN);
  ASSERT_NE(at, 0u) << game.Changes();
  EXPECT_NE(game.FirstTick(&Pages::play, PLAY_MENU, at), 0u) << game.Changes();
  for (int16_t level = 1; level <= LEVEL_COUNT; level++) {
    at = game.FirstTick(&Pages::level, level, at);
    ASSERT_NE(at, 0u) << "level " << level << "\n" << game.Changes();
    at = game.FirstTick(&Pages::play, PLAY_INTRO, at);
    ASSERT_NE(at, 0u) << "intro of level " << level << "\n" << game.Changes();
    at = game.FirstTick(&Pages::play, PLAY_RUN, at);
    ASSERT_NE(at, 0u) << "play of level " << level << "\n" << game.Changes();
    at = game.FirstTick(&Pages::play, PLAY_COMPLETE, at);
    ASSERT_NE(at, 0u) << "completion of level " << level << "\n" << game.Changes();
    EXPECT_EQ(game.pages[at - 1].level, level);
  }
  at = game.FirstTick(&Pages::ending, ENDING_SCENE, at);
  ASSERT_NE(at, 0u) << game.Changes();
  at = game.FirstTick(&Pages::hiscore, HISCORE_NAME_ENTRY, at);
  ASSERT_NE(at, 0u) << game.Changes();
  ASSERT_NE(game.FirstTick(&Pages::hiscore, HISCORE_TABLE, at), 0u) << game.Changes();
  // both overlays and the restart were on the way
  EXPECT_NE(game.FirstTick(&Pages::play, PLAY_OVERLAY), 0u);
  EXPECT_GT(std::count_if(game.pages.begin(), game.pages.end(),
                          [](const Pages& p) { return p.play == PLAY_INTRO && p.level == 3; }),
            0);

  // the game's score went into the table as "CAB", and the table was saved
  ASSERT_EQ(game.prefs.size(), size_t(GAME_RECORD_SIZE));
  GameRecord saved;
  std::memcpy(&saved, game.prefs.data(), sizeof saved);
  const int16_t score = game.last.score;
  EXPECT_GT(score, 1000);
  int entry = -1;
  for (int i = 0; i < HISCORE_ENTRIES; i++) {
    if (std::string(saved.hiscoreNames[i]) == "CAB") entry = i;
  }
  ASSERT_NE(entry, -1);
  EXPECT_EQ(saved.hiscoreScores[entry], score);
  for (size_t i = 0; i < kFrameTicks.size(); i++) EXPECT_FALSE(game.frames[i].empty()) << kFrameTicks[i];

  // the next run shows the new entry in the table: the menu left idle
  const Replay next = RunReplay(data.path, TextOf(ReplayPath("next-run.replay")), kLongest, {480}, {}, TestLevels());
  ASSERT_NE(next.FirstTick(&Pages::hiscore, HISCORE_TABLE), 0u) << next.Changes();
  EXPECT_EQ(std::string(next.last.hiscoreNames[entry]), "CAB");
  EXPECT_EQ(next.last.hiscoreScores[entry], score);
}

TEST(WholeGame, TheSameReplayGivesTheSameFramesAndPreferences) {
  ScratchUserDir a, b;
  const std::string script = TextOf(ReplayPath("whole-game.replay"));
  const Replay first = RunReplay(a.path, script, kLongest, kFrameTicks, {}, TestLevels());
  const Replay second = RunReplay(b.path, script, kLongest, kFrameTicks, {}, TestLevels());
  EXPECT_EQ(first.pages, second.pages);
  for (size_t i = 0; i < kFrameTicks.size(); i++) {
    EXPECT_FALSE(first.frames[i].empty());
    EXPECT_EQ(first.frames[i], second.frames[i]) << "frame of tick " << kFrameTicks[i];
  }
  EXPECT_EQ(WithoutMixing(first.prefs), WithoutMixing(second.prefs));
}

TEST(WholeGame, AProgramClosedOnTheCompletionScreenShowsItAgainWithoutASecondBonus) {
  ScratchUserDir data;
  const Replay first = RunReplay(data.path, TextOf(ReplayPath("quit-on-completion.replay")), kLongest, {}, {}, TestLevels());
  ASSERT_EQ(first.last.playState, PLAY_COMPLETE) << first.Changes();
  ASSERT_EQ(first.last.completePhase, COMPLETE_SHOWN);
  const int16_t score = first.last.score, lives = first.last.lives;
  EXPECT_GT(score, first.last.levelStartScore);

  const Replay next = RunReplay(data.path, TextOf(ReplayPath("resume-completion.replay")), kLongest, {10}, {}, TestLevels());
  ASSERT_GE(next.pages.size(), 20u);
  EXPECT_EQ(next.pages[0].play, PLAY_COMPLETE) << next.Changes();
  EXPECT_FALSE(next.frames[0].empty());
  EXPECT_EQ(next.last.level, 2);
  EXPECT_EQ(next.last.levelStartScore, score);  // level 2 began with the score as it was
  EXPECT_EQ(next.last.lives, lives);
  EXPECT_EQ(next.last.playState, PLAY_INTRO);
}

TEST(WholeGame, AProgramClosedInTheMiddleOfARoomResumesThere) {
  ScratchUserDir data;
  const Replay first = RunReplay(data.path, "30 press RETURN\n60 press RETURN\n90 press RETURN\n100 down RIGHT\n"
                                            "140 press RETURN\n200 up RIGHT\n210 press ESCAPE\n", kLongest, {}, {},
                                 TestLevels());
  ASSERT_EQ(first.last.playState, PLAY_RUN) << first.Changes();
  ASSERT_EQ(first.last.roomColumn, 3);
  const Replay next = RunReplay(data.path, "", 3, {}, {}, TestLevels());
  EXPECT_EQ(next.pages[0].play, PLAY_ENTER_ROOM) << next.Changes();
  EXPECT_EQ(next.last.playState, PLAY_RUN);
  EXPECT_EQ(next.last.level, 1);
  EXPECT_EQ(next.last.roomColumn, 3);
  EXPECT_EQ(next.last.playerX, first.last.playerX);
  EXPECT_EQ(next.last.score, first.last.score);
  EXPECT_EQ(next.last.treasureCount, first.last.treasureCount);
  // the treasures he took in the first run stay taken
  EXPECT_EQ(std::memcmp(next.last.rooms, first.last.rooms, sizeof first.last.rooms), 0);
}

// A key pressed and let go between two ticks.
void PushKey(SDL_Scancode code) {
  SdlPushKey(code, true);
  SdlPushKey(code, false);
}

TEST(WholeGame, PlayRecordedAtTheWindowReplaysHeadlessToTheSameEnd) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ScratchUserDir window, headless;
  const std::string record = window.path + "/session.txt";
  PlatOptions options;
  options.scale = 1;
  options.dataDir = window.path;
  options.recordPath = record;
  options.commandOptions = TestLevels();
  std::vector<Pages> atWindow;
  GameRecord windowEnd{};
  SetStartHook([] { PushKey(SDL_SCANCODE_Q); });  // puts the first start's controls card away
  SetTickHook([&](uint32_t tick) {
    const GameRecord* rec = GameRec();
    atWindow.push_back(Pages{rec->introState, rec->menuState, rec->hiscoreState, rec->playState, rec->endingState,
                             rec->level});
    windowEnd = *rec;
    if (tick == 20 || tick == 45 || tick == 60 || tick == 115 || tick == 140) PushKey(SDL_SCANCODE_RETURN);
    if (tick >= 70 && tick < 110) PushKey(SDL_SCANCODE_RIGHT);  // held: seen in every tick
    if (tick == 125) PushKey(SDL_SCANCODE_F8);
    if (tick == 150) {
      SdlPushQuit();
    }
  });
  const int code = RunWatched(options);
  SetTickHook(nullptr);
  SetStartHook(nullptr);
  if (code == SYS_EXIT_NO_DISPLAY) GTEST_SKIP() << "SDL2 cannot open a display here";
  ASSERT_EQ(code, SYS_EXIT_OK);
  auto reached = [&](int16_t state) {
    return std::any_of(atWindow.begin(), atWindow.end(), [state](const Pages& p) { return p.play == state; });
  };
  EXPECT_TRUE(reached(PLAY_RUN));
  EXPECT_TRUE(reached(PLAY_OVERLAY));
  EXPECT_TRUE(reached(PLAY_MENU));
  EXPECT_GT(windowEnd.playerX, 75);  // he walked

  const Replay replay = RunReplay(headless.path, TextOf(record), 0, {}, {}, TestLevels());
  EXPECT_EQ(replay.pages, atWindow) << TextOf(record);
  EXPECT_EQ(replay.last.playerX, windowEnd.playerX);
  EXPECT_EQ(replay.last.score, windowEnd.score);
  // the same game, apart from the clock readings: the window's clock tells the date, the headless one starts
  // on a fixed day
  EXPECT_EQ(WithoutClock(WithoutMixing(replay.prefs)),
            WithoutClock(WithoutMixing(FileBytes(PrefsPath(window.path, TestLevels())))));
}

}  // namespace

// The whole game presented by changed blocks shows, tick by tick, what a
// conversion of every pixel shows: through wipes, palette changes, the
// story's pictures, the overlays and every level.
TEST(WholeGame, ChangedBlockPresentsShowWhatWholeConversionsShow) {
  auto hashes = [](bool whole) {
    std::vector<uint64_t> seen;
    ScratchUserDir data;
    auto watch = [&seen, whole](const GameRecord*) {
      EngineRecord* e = SysEngine();
      e->presentWhole = whole ? 1 : 0;
      uint64_t h = 1469598103934665603ull;
      const uint16_t* frame = e->platform->framePixels;
      for (size_t i = 0; i < size_t(e->screenWidth) * e->screenHeight; i++) h = (h ^ frame[i]) * 1099511628211ull;
      seen.push_back(h);
    };
    RunReplay(data.path, TextOf(ReplayPath("whole-game.replay")), kLongest, {}, watch, TestLevels());
    return seen;
  };
  const std::vector<uint64_t> changed = hashes(false), whole = hashes(true);
  ASSERT_EQ(changed.size(), whole.size());
  for (size_t t = 0; t < changed.size(); t++) ASSERT_EQ(changed[t], whole[t]) << "tick " << t + 1;
}
