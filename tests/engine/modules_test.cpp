// SPDX-License-Identifier: GPL-3.0-or-later
// Module start-up after a failed step, and shutdown after a partial start.
#include <gtest/gtest.h>

#include "engine/events/events.h"
#include "tests/engine/engine_fixture.h"

// Starts the engine's modules whole, in part and with a failing step, and checks which fields of
// the engine record are set afterwards. A start that reports failure can still leave modules
// running, so each test also runs the matching shutdown and checks that the pointers are null
// again. These tests share one engine record, and the first requires that no platform record is
// left in it.
TEST(Modules, AFailedStepStillRunsTheLaterOnesAndShutdownTakesDownWhatRan) {
  EngineRecord* e = SysEngine();
  ASSERT_EQ(e->platform, nullptr);  // no platform record: the frame bitmap (step 2) cannot be made
  e->screenWidth = 240;
  e->screenHeight = 320;
  // Leftover values on purpose: the start-up must clear the mask and the timer flag itself, even
  // though an earlier step failed.
  e->keyMask = 0x55;
  e->timerStarted = 1;
  EXPECT_FALSE(SysInitModules());
  EXPECT_NE(e->allocTable, nullptr);     // step 1
  EXPECT_EQ(e->keyMask, 0u);             // step 3
  EXPECT_NE(e->audio, nullptr);          // step 4
  EXPECT_NE(e->eventBuffer, nullptr);    // step 5
  EXPECT_EQ(e->timerStarted, 0);
  // The screen surface is made although there is no frame bitmap to present it to.
  EXPECT_NE(e->screenSurface, nullptr);  // step 6
  SysShutdownModules();
  EXPECT_EQ(e->screenSurface, nullptr);
  EXPECT_EQ(e->eventBuffer, nullptr);
  EXPECT_EQ(e->audio, nullptr);
  EXPECT_EQ(e->allocTable, nullptr);
}

TEST(Modules, NoRoomForTheEventBufferFailsTheQueueAndLeavesItEmpty) {
  ASSERT_TRUE(SysMemoryInit());
  // Fills the allocation table until it refuses, so that the queue finds no entry for its buffer.
  while (SysAlloc(8, 0) != nullptr) {
  }
  EXPECT_FALSE(EvtQueueInit());
  EXPECT_EQ(SysEngine()->eventBuffer, nullptr);
  // Without a buffer the posted event is dropped, so nothing is pending; the queue's shutdown must
  // also accept the missing buffer.
  EvtPostQuit();
  EXPECT_FALSE(EvtPending());
  EvtQueueShutdown();
  SysMemoryShutdown();  // returns the filler blocks
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
}

TEST(Modules, APartialStartUpBringsUpOnlyTheChosenModulesAndStopTakesAllDown) {
  SysStartup startup;
  // The flags are combined into one set. Frame bitmap, audio and graphics are left out, so their
  // pointers must stay null below.
  startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_EVENTS;
  startup.backend = PlatHeadlessBackend();
  startup.app = FakeApp();
  startup.width = 176;
  startup.height = 220;
  ASSERT_TRUE(SysStartModules(startup));
  EngineRecord* e = SysEngine();
  EXPECT_EQ(e->screenWidth, 176);
  EXPECT_EQ(e->screenHeight, 220);
  EXPECT_EQ(e->hasStylus, 0);
  EXPECT_EQ(e->displayDepth, 16);
  ASSERT_NE(e->platform, nullptr);
  // The platform record marks its audio stream as -1 even though the audio module was not chosen.
  EXPECT_EQ(e->platform->audioStream, -1);
  EXPECT_EQ(Plat(), PlatHeadlessBackend());
  EXPECT_EQ(e->app, FakeApp());
  EXPECT_NE(e->allocTable, nullptr);
  EXPECT_NE(e->eventBuffer, nullptr);
  EXPECT_EQ(e->platform->framePixels, nullptr);  // not chosen
  EXPECT_EQ(e->audio, nullptr);
  EXPECT_EQ(e->screenSurface, nullptr);
  SysStopModules();
  EXPECT_EQ(e->allocTable, nullptr);
  EXPECT_EQ(e->eventBuffer, nullptr);
  EXPECT_EQ(e->platform, nullptr);
  EXPECT_EQ(e->app, nullptr);
  EXPECT_EQ(Plat(), nullptr);
}

TEST(Modules, APartialStartUpReportsABackendThatDoesNotOpen) {
  PlatOptions options;
  options.script = "1 jump\n";  // the headless backend refuses it
  SysStartup startup;
  startup.modules = SYS_MODULE_MEMORY;
  startup.backend = PlatHeadlessBackend();
  startup.options = &options;
  // False here does not mean that nothing started: memory is up, so the caller still has to call
  // SysStopModules.
  EXPECT_FALSE(SysStartModules(startup));
  EXPECT_EQ(Plat(), nullptr);
  EXPECT_NE(SysEngine()->allocTable, nullptr);  // the chosen modules still started
  SysStopModules();
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
  EXPECT_EQ(SysEngine()->platform, nullptr);
}
