// The real program, run headless from start to quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "game/play/play.h"

namespace {
struct Scratch {
  std::string path;
  Scratch() {
    char pattern[] = "/tmp/quib-game-XXXXXX";
    path = mkdtemp(pattern);
    PlatSetUserDataDir(path);
  }
  ~Scratch() {
    std::filesystem::remove_all(path);
    PlatSetUserDataDir("");
  }
};

void RunGame(const std::string& script, uint32_t ticks) {
  PlatOptions options;
  options.headless = true;
  options.script = script;
  options.ticks = ticks;
  const PlatformBackend* backend = PlatHeadlessBackend();
  ASSERT_TRUE(backend->open(options));
  PlatSelect(backend);
  SysMain(options.width, options.height);
  PlatSelect(nullptr);
  backend->close();
}
}  // namespace

TEST(HeadlessRun, RunsTwoHundredFiftyTicksAndTakesEverythingDown) {
  Scratch data;
  RunGame("10 down RIGHT\n20 up RIGHT\n30 touch 120 160\n31 lift\n40 press F1\n", 250);
  EXPECT_EQ(PlatHeadlessTick(), 0u);  // backend closed
  EXPECT_EQ(SysEngine()->platform, nullptr);
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
  EXPECT_EQ(SysGetGameRecord(), nullptr);
}

TEST(HeadlessRun, AStylusHeldAcrossTheQuitSwitchIsWaitedOut) {
  Scratch data;
  RunGame("2 touch 120 160\n4 quit\n", 0);  // the switch to no screen polls until the stylus lifts
  EXPECT_EQ(SysEngine()->platform, nullptr);
}
