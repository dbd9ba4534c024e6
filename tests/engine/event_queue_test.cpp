// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue: ring order and a full queue.
#include <gtest/gtest.h>

#include "engine/events/events.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Checks order and capacity with keys numbered through their code, so that a lost or swapped event
// shows. The queue is set up after the tracked memory and shut down before it, around each test.
class EventQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SysMemoryInit());
    ASSERT_TRUE(EvtQueueInit());
  }
  void TearDown() override {
    EvtQueueShutdown();
    SysMemoryShutdown();
  }
  static Event Key(uint8_t code) {
    Event e{};
    e.type = EVT_KEY;
    e.code = code;
    return e;
  }
};
}  // namespace

TEST_F(EventQueue, AFullQueueDropsTheNewEventAndKeepsTheRest) {
  for (int i = 0; i < 127; i++) {
    Event e = Key(static_cast<uint8_t>(i));
    ASSERT_TRUE(EvtPost(&e)) << i;
  }
  Event extra = Key(200);
  EXPECT_FALSE(EvtPost(&extra));
  // Codes 0 to 126 must come out in order: the refused 200 overwrote none of them.
  for (int i = 0; i < 127; i++) {
    ASSERT_TRUE(EvtPending());
    Event out{};
    EvtNext(&out);
    EXPECT_EQ(out.code, i);
  }
  EXPECT_FALSE(EvtPending());
}

TEST_F(EventQueue, WrapsAroundItsEnd) {
  Event out{};
  // 300 rounds outnumber the 127 events that fit; code restarts at 256, hence the casts.
  for (int round = 0; round < 300; round++) {
    Event e = Key(static_cast<uint8_t>(round));
    ASSERT_TRUE(EvtPost(&e));
    ASSERT_TRUE(EvtPending());
    EvtNext(&out);
    EXPECT_EQ(out.code, static_cast<uint8_t>(round));
  }
  EXPECT_FALSE(EvtPending());
}
