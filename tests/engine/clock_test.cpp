// SPDX-License-Identifier: GPL-3.0-or-later
// Random numbers, the frame timer and the clock.
#include <gtest/gtest.h>

#include "engine/events/events.h"
#include "tests/engine/engine_fixture.h"

// Pins the random sequence, the rule for starting the timer and the pace of the headless clock.
// The random test reads the generator's state from SysEngine() after each call; the other two note
// what they see in Fake().onEvent during a run and check it afterwards.
TEST(Random, SequenceFromSeedOne) {
  EXPECT_EQ(SysRandom(1), 346);
  // The number returned is the state's upper 16 bits: 22695478 / 65536 gives 346.
  EXPECT_EQ(SysEngine()->randomState, 22695478u);
  EXPECT_EQ(SysRandom(0), 32898);
  EXPECT_EQ(SysEngine()->randomState, 2156045615u);
  // a zero seed never restarts the sequence
  uint32_t state = SysEngine()->randomState;
  SysRandom(0);
  EXPECT_NE(SysEngine()->randomState, state);
}

TEST(Timer, FirstRateStaysAndZeroBlocksLaterStarts) {
  FakeReset();
  // Keeps the fake from starting the timer, so the handler's rate of 0 is the first.
  Fake().startTimer = false;
  uint32_t rateSeen = 1;
  int ticks = 0;
  Fake().onEvent = [&](const Event& e) {
    if (e.type == EVT_START) {
      SysStartTimer(0);
      SysStartTimer(250);
      rateSeen = SysEngine()->timerRate;
    }
    if (e.type == EVT_TICK) ticks++;
  };
  RunEngine({"", 3});
  EXPECT_EQ(rateSeen, 0u);
  EXPECT_EQ(ticks, 0);
}

TEST(Clock, HeadlessClockMovesFortyMillisecondsPerTick) {
  FakeReset();
  std::vector<uint32_t> times;
  std::vector<uint64_t> seconds;
  Fake().onEvent = [&](const Event& e) {
    if (e.type == EVT_TICK) {
      times.push_back(SysGetTime());
      seconds.push_back(SysGetSeconds());
    }
  };
  RunEngine({"", 30});
  ASSERT_EQ(times.size(), 30u);
  for (size_t i = 1; i < times.size(); i++) EXPECT_EQ(times[i] - times[i - 1], 4u);
  // 29 steps of 40 ms make 1160 ms, one whole second further if the first tick falls in a second's
  // first 840 ms.
  EXPECT_EQ(seconds.back() - seconds.front(), 1u);
}
