// The whole program, headless: the game's sound starts on the real mixing
// thread at GameStart and is taken down at GameShutdown while that thread
// runs (under ThreadSanitizer: without a race).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/platform/platform.h"

namespace {

TEST(GameRun, TheGamesSoundStartsAndStopsBesideTheMixingThread) {
  char pattern[] = "/tmp/quib-audio-run-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  PlatSetUserDataDir(pattern);
  for (const char* script : {"", "5 press RETURN\n8 blur\n12 focus\n20 press F1\n"}) {
    PlatOptions options;
    options.headless = true;
    options.script = script;
    options.ticks = 120;
    const PlatformBackend* backend = PlatHeadlessBackend();
    ASSERT_TRUE(backend->open(options));
    PlatSelect(backend);
    SysMain(options.width, options.height);
    PlatSelect(nullptr);
    backend->close();
    EXPECT_EQ(SysEngine()->audio, nullptr);
    EXPECT_EQ(SysGetGameRecord(), nullptr);
  }
  PlatSetUserDataDir("");
  std::filesystem::remove_all(pattern);
}

}  // namespace
