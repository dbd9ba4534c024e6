// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program, headless: the game's sound starts on the real mixing
// thread at GameStart and is taken down at GameShutdown while that thread
// runs (under ThreadSanitizer: without a race).
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/platform/options.h"
#include "game/frontend/frontend.h"
#include "tests/common/scratch.h"

namespace {

TEST(GameRun, TheGamesSoundStartsAndStopsBesideTheMixingThread) {
  ScratchDir data("quib-audio-run");
  ASSERT_FALSE(data.path.empty());
  PlatSetUserDataDir(data.path);
  for (const char* script : {"", "5 press RETURN\n8 blur\n12 focus\n20 press F1\n"}) {
    PlatOptions options;
    options.headless = true;
    options.script = script;
    options.ticks = 120;
    ASSERT_EQ(SysRunOptions(GameApp(), options), SYS_EXIT_OK);
    EXPECT_EQ(SysEngine()->audio, nullptr);
    EXPECT_EQ(SysGetGameRecord(), nullptr);
  }
  PlatSetUserDataDir("");
}

}  // namespace
