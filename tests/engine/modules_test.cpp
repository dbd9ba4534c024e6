// Module start-up after a failed step, and shutdown after a partial start.
#include <gtest/gtest.h>

#include "engine/events/events.h"
#include "tests/engine/engine_fixture.h"

TEST(Modules, AFailedStepStillRunsTheLaterOnesAndShutdownTakesDownWhatRan) {
  EngineRecord* e = SysEngine();
  ASSERT_EQ(e->platform, nullptr);  // no platform record: the frame bitmap (step 2) cannot be made
  e->screenWidth = 240;
  e->screenHeight = 320;
  e->keyMask = 0x55;
  e->timerStarted = 1;
  EXPECT_FALSE(SysInitModules());
  EXPECT_NE(e->allocTable, nullptr);     // step 1
  EXPECT_EQ(e->keyMask, 0u);             // step 3
  EXPECT_NE(e->audio, nullptr);          // step 4
  EXPECT_NE(e->eventBuffer, nullptr);    // step 5
  EXPECT_EQ(e->timerStarted, 0);
  EXPECT_NE(e->screenSurface, nullptr);  // step 6
  SysShutdownModules();
  EXPECT_EQ(e->screenSurface, nullptr);
  EXPECT_EQ(e->eventBuffer, nullptr);
  EXPECT_EQ(e->audio, nullptr);
  EXPECT_EQ(e->allocTable, nullptr);
}

TEST(Modules, NoRoomForTheEventBufferFailsTheQueueAndLeavesItEmpty) {
  ASSERT_TRUE(SysMemoryInit());
  while (SysAlloc(8, 0) != nullptr) {
  }
  EXPECT_FALSE(EvtQueueInit());
  EXPECT_EQ(SysEngine()->eventBuffer, nullptr);
  EvtPostQuit();
  EXPECT_FALSE(EvtPending());
  EvtQueueShutdown();
  SysMemoryShutdown();  // returns the filler blocks
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
}
