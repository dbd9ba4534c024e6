// SPDX-License-Identifier: GPL-3.0-or-later
// The game at the desktop window (SDL's dummy drivers), on the small test
// levels: Escape pauses play and closing the window saves; the controls card
// of a first start holds the game back until a key, which the game never
// sees, and does not come again; and a stylus left pressed in the
// preferences file no longer pauses a display without one.
#include <cstdlib>

#include "tests/common/sdl_events.h"
#include "tests/game/replay_fixture.h"

using namespace replay_test;

namespace {

constexpr uint32_t kLongest = 4000;

void PushKey(SDL_Scancode code) {
  SdlPushKey(code, true);
  SdlPushKey(code, false);
}

// A window run with the config folder and the runtime directory at scratch folders.
struct WindowRun {
  ScratchConfigDir config;
  ScratchDir runtime{"quib-runtime"};
  EnvSet runtimeDir{"XDG_RUNTIME_DIR", runtime.path.c_str()};
  WindowRun() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~WindowRun() {
    SetTickHook(nullptr);
    SetStartHook(nullptr);
  }
  static int Run(const std::string& dataDir) {
    PlatOptions options;
    options.dataDir = dataDir;
    options.commandOptions = TestLevels();
    return RunWatched(options);
  }
};

TEST(WindowRun, EscapePausesPlayAndGoesOnAndClosingTheWindowSavesTheGame) {
  ScratchUserDir data;
  WindowRun window;
  std::vector<int16_t> play;
  SetStartHook([] { PushKey(SDL_SCANCODE_Q); });  // the controls card
  SetTickHook([&](uint32_t tick) {
    play.push_back(GameRec()->playState);
    if (tick == 20 || tick == 45 || tick == 60) PushKey(SDL_SCANCODE_RETURN);  // into level 1
    if (tick == 100 || tick == 130) PushKey(SDL_SCANCODE_ESCAPE);
    if (tick == 160) SdlPushWindowClose();
  });
  const int code = window.Run(data.path);
  if (code == SYS_EXIT_NO_DISPLAY) GTEST_SKIP() << "SDL2 cannot open a display here";
  ASSERT_EQ(code, SYS_EXIT_OK);
  ASSERT_GE(play.size(), 160u);
  auto at = [&](uint32_t tick) { return play[tick - 1]; };
  ASSERT_EQ(at(100), PLAY_RUN);
  // (a key pressed in one tick meets the game in the next, or a little later)
  auto reached = [&](uint32_t from, uint32_t to, int16_t state) {
    for (uint32_t t = from; t <= to; t++) {
      if (at(t) == state) return true;
    }
    return false;
  };
  EXPECT_TRUE(reached(101, 110, PLAY_MENU)) << "Escape opened the pause menu";
  EXPECT_EQ(at(129), PLAY_MENU);
  EXPECT_TRUE(reached(131, 140, PLAY_RUN)) << "and Escape again went on";
  EXPECT_EQ(at(159), PLAY_RUN);
  const std::vector<uint8_t> saved = FileBytes(PrefsPath(data.path, TestLevels()));
  ASSERT_EQ(saved.size(), size_t(GAME_RECORD_SIZE)) << "the close saved the game";
  GameRecord rec;
  std::memcpy(&rec, saved.data(), sizeof rec);
  EXPECT_EQ(rec.playState, PLAY_RUN);
  EXPECT_EQ(rec.level, 1);
}

// A key pushed from SDL's timer thread, a moment after the start.
uint32_t PushShiftLater(uint32_t, void*) {
  SdlPushKey(SDL_SCANCODE_LSHIFT, true);  // a key that plays no button
  SdlPushKey(SDL_SCANCODE_LSHIFT, false);
  return 0;
}

TEST(WindowRun, TheControlsCardOfAFirstStartWaitsForAnyKeyAndNeverComesAgain) {
  ScratchUserDir data;
  WindowRun window;
  constexpr uint32_t kWaitMs = 600;
  int tickAtKey = -1;
  SetStartHook([] { SDL_AddTimer(kWaitMs, PushShiftLater, nullptr); });
  std::vector<uint32_t> buttons;
  const uint32_t started = SDL_GetTicks();
  SetTickHook([&](uint32_t tick) {
    if (tick == 1) tickAtKey = int(SDL_GetTicks() - started);
    buttons.push_back(GameRec()->buttonsNow);
    if (tick == 5) SdlPushWindowClose();
  });
  int code = window.Run(data.path);
  if (code == SYS_EXIT_NO_DISPLAY) GTEST_SKIP() << "SDL2 cannot open a display here";
  ASSERT_EQ(code, SYS_EXIT_OK);
  EXPECT_GE(tickAtKey, int(kWaitMs) - 20) << "no tick reached the game before the key";
  EXPECT_GE(buttons.size(), 5u);
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), 0u), long(buttons.size())) << "the key was the card's";

  // the preferences file is there now: the game runs at once
  SetStartHook(nullptr);
  buttons.clear();
  const uint32_t again = SDL_GetTicks();
  int firstTick = -1;
  SetTickHook([&](uint32_t tick) {
    if (tick == 1) firstTick = int(SDL_GetTicks() - again);
    if (tick == 5) SdlPushWindowClose();
  });
  // a watchdog: should the card come again, nothing would close the window
  SDL_TimerID watchdog = SDL_AddTimer(
      20000, [](uint32_t, void*) -> uint32_t {
        SdlPushWindowClose();
        return 0;
      },
      nullptr);
  code = window.Run(data.path);
  SDL_RemoveTimer(watchdog);
  ASSERT_EQ(code, SYS_EXIT_OK);
  EXPECT_GE(firstTick, 0);
  EXPECT_LT(firstTick, 10000) << "no card the second time";
}

TEST(WindowRun, AStylusLeftPressedInThePreferencesDoesNotPauseADisplayWithoutOne) {
  ScratchUserDir data;
  // into level 1's play, and out of the program mid-room
  const Replay first = RunReplay(data.path, "30 press RETURN\n60 press RETURN\n90 press RETURN\n120 press ESCAPE\n",
                                 kLongest, {}, {}, TestLevels());
  ASSERT_EQ(first.last.playState, PLAY_RUN) << first.Changes();
  // as a run that quit with the mouse button held in the frame saves it
  const std::string path = PrefsPath(data.path, TestLevels());
  std::vector<uint8_t> image = FileBytes(path);
  ASSERT_EQ(image.size(), size_t(GAME_RECORD_SIZE));
  GameRecord rec;
  std::memcpy(&rec, image.data(), sizeof rec);
  rec.stylusDown = 1;
  rec.stylusX = 30;
  rec.stylusY = 40;
  std::memcpy(image.data(), &rec, sizeof rec);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));

  PlatOptions options = HeadlessRunOptions(data.path, "", 60);
  options.width = options.height = 160;  // no stylus
  options.commandOptions = TestLevels();
  std::vector<int16_t> play;
  SetTickHook([&](uint32_t) { play.push_back(GameRec()->playState); });
  ASSERT_EQ(RunWatched(options), SYS_EXIT_OK);
  SetTickHook(nullptr);
  ASSERT_EQ(play.size(), 60u);
  EXPECT_EQ(play.back(), PLAY_RUN);
  EXPECT_EQ(std::count(play.begin(), play.end(), int16_t(PLAY_PAUSE)), 0);
  EXPECT_EQ(std::count(play.begin(), play.end(), int16_t(PLAY_MENU)), 0);
}

}  // namespace
