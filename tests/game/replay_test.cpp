// SPDX-License-Identifier: GPL-3.0-or-later
// Runs repeat themselves: a script run twice gives the same frames and the
// same preferences image, and a session recorded at the window replays
// headless to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"
#include "tests/common/scratch.h"
#include "tests/common/sdl_events.h"
#include "tests/game/run_fixture.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  std::vector<TickSeen> seen;
  std::vector<std::vector<uint8_t>> frames;  // PNG files of the saved ticks
  std::vector<uint8_t> prefs;                // the preferences file after the run
};

RunResult RunInto(const std::string& dir, const std::string& script, uint32_t ticks,
                  const std::vector<uint32_t>& frameTicks) {
  const PlatOptions options = HeadlessRunOptions(dir, script, ticks, frameTicks);
  RunResult result;
  EXPECT_EQ(RunWatched(options), SYS_EXIT_OK);
  result.seen = Seen();
  for (uint32_t t : frameTicks) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05u.png", t);
    result.frames.push_back(FileBytes(dir + name));
  }
  result.prefs = FileBytes(dir + "/Quib-preferences.dat");
  return result;
}

TEST(Replay, TheSameScriptTwiceGivesTheSameFramesAndPreferences) {
  const std::string script = "3 press RETURN\n8 down LEFT\n15 up LEFT\n20 touch 100 150\n22 move 60 150\n"
                             "24 lift\n30 press F1\n34 press ESCAPE\n";
  const std::vector<uint32_t> frameTicks = {1, 12, 25, 33};
  ScratchDir a("quib-replay-a"), b("quib-replay-b");
  const RunResult first = RunInto(a.path, script, 0, frameTicks);
  const RunResult second = RunInto(b.path, script, 0, frameTicks);
  ASSERT_EQ(first.seen.size(), 34u);  // Escape let go before tick 35 ends the run
  EXPECT_EQ(first.seen, second.seen);
  for (size_t i = 0; i < frameTicks.size(); i++) {
    EXPECT_FALSE(first.frames[i].empty()) << frameTicks[i];
    EXPECT_EQ(first.frames[i], second.frames[i]) << "frame of tick " << frameTicks[i];
  }
  EXPECT_EQ(first.prefs.size(), 33700u);
  EXPECT_EQ(first.prefs, second.prefs);
}

// A key pressed and let go between two ticks.
void PushKey(SDL_Scancode code) {
  SdlPushKey(code, true);
  SdlPushKey(code, false);
}

TEST(Replay, ASessionRecordedAtTheWindowReplaysHeadlessToTheSameEnd) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ScratchDir window("quib-record"), replay("quib-replay");
  ScratchConfigDir config;  // the window's controls and remembered size: the defaults
  const std::string record = window.path + "/session.txt";
  PlatOptions options;
  options.scale = 1;  // window pixels are frame pixels
  options.dataDir = window.path;
  options.recordPath = record;
  // a first start: a key the game never hears puts the controls card away
  SetStartHook([] { PushKey(SDL_SCANCODE_Q); });
  SetTickHook([](uint32_t tick) {
    if (tick == 3) PushKey(SDL_SCANCODE_SPACE);
    if (tick == 5) PushKey(SDL_SCANCODE_F1);
    if (tick == 7) {  // a tap: a held button would not show in SDL's own state
      SdlPushMouse(90, 90, true);  // the frame's (90, 90): the display's (130, 170)
      SdlPushMouse(90, 90, false);
    }
    if (tick == 10) PushKey(SDL_SCANCODE_RETURN);
    if (tick == 12) {
      SdlPushQuit();
    }
  });
  const int code = RunWatched(options);
  SetTickHook(nullptr);
  SetStartHook(nullptr);
  if (code == SYS_EXIT_NO_DISPLAY) GTEST_SKIP() << "SDL2 cannot open a display here";
  ASSERT_EQ(code, SYS_EXIT_OK);
  const std::vector<TickSeen> atWindow = Seen();
  ASSERT_GE(atWindow.size(), 12u);
  // the input did reach the game (in the tick after it was pushed, unless
  // the machine was slow): the jump, the menu key and the tap
  auto any = [&](auto ok) { return std::any_of(atWindow.begin(), atWindow.end(), ok); };
  EXPECT_TRUE(any([](const TickSeen& t) { return t.buttons == BTN_JUMP; }));
  EXPECT_TRUE(any([](const TickSeen& t) { return t.buttons == BTN_MENU; }));
  EXPECT_TRUE(any([](const TickSeen& t) { return t.buttons == BTN_ACTION; }));
  EXPECT_TRUE(any([](const TickSeen& t) { return t.tapX == 130 && t.tapY == 170; }));

  std::ifstream in(record);
  std::stringstream script;
  script << in.rdbuf();
  ASSERT_NE(script.str().find("quit"), std::string::npos) << script.str();
  EXPECT_EQ(script.str().find(" 0x51"), std::string::npos) << "the card's key is not recorded: " << script.str();
  PlatOptions headless;
  headless.headless = true;
  headless.script = script.str();  // it ends by itself, with the recorded quit
  headless.dataDir = replay.path;
  ASSERT_EQ(RunWatched(headless), SYS_EXIT_OK);
  EXPECT_EQ(Seen(), atWindow) << script.str();
}

}  // namespace
