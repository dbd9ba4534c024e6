// Whole games replayed headless from scripts in tests/game/replays, on the
// small test levels: every page of the game, and the same game every time.
#include "tests/game/replay_fixture.h"

using namespace replay_test;

namespace {

constexpr uint32_t kLongest = 4000;  // ticks; the whole game quits by itself before this

// The ticks of the saved frames: the pause menu, the palm message, the level
// map, the restart dialog, level 3's intro and completion, the name entry.
const std::vector<uint32_t> kFrameTicks = {104, 109, 150, 400, 663, 670, 800, 3044};

TEST(WholeGame, FromTheFirstStartThroughEveryLevelToTheHiscoreEntry) {
  ReplayPack pack;
  ScratchUserDir data;
  const Replay game = RunReplay(data.path, TextOf(ReplayPath("whole-game.replay")), kLongest, kFrameTicks);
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
  const Replay next = RunReplay(data.path, TextOf(ReplayPath("next-run.replay")), kLongest, {480});
  ASSERT_NE(next.FirstTick(&Pages::hiscore, HISCORE_TABLE), 0u) << next.Changes();
  EXPECT_EQ(std::string(next.last.hiscoreNames[entry]), "CAB");
  EXPECT_EQ(next.last.hiscoreScores[entry], score);
}

TEST(WholeGame, TheSameReplayGivesTheSameFramesAndPreferences) {
  ReplayPack pack;
  ScratchUserDir a, b;
  const std::string script = TextOf(ReplayPath("whole-game.replay"));
  const Replay first = RunReplay(a.path, script, kLongest, kFrameTicks);
  const Replay second = RunReplay(b.path, script, kLongest, kFrameTicks);
  EXPECT_EQ(first.pages, second.pages);
  for (size_t i = 0; i < kFrameTicks.size(); i++) {
    EXPECT_FALSE(first.frames[i].empty());
    EXPECT_EQ(first.frames[i], second.frames[i]) << "frame of tick " << kFrameTicks[i];
  }
  EXPECT_EQ(WithoutMixing(first.prefs), WithoutMixing(second.prefs));
}

}  // namespace
