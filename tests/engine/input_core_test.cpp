// SPDX-License-Identifier: GPL-3.0-or-later
// The input core the backends feed: latches, the stylus, the queue.
#include <gtest/gtest.h>

#include "engine/platform/backend.h"

namespace {
// Feeds keys, stylus positions and messages into a local PlatInput and reads them back the way a
// backend would. A press sets both the held state and a latch, and queues a message; PlatInputAsk
// uses up the latch, while PlatInputTake and PlatInputRemove draw from the queue. IsKey is the
// filter given to the removal.
bool IsKey(uint16_t kind) { return PlatIsKeyMessage(kind); }
}  // namespace

TEST(InputCore, ATapBetweenTwoPollsIsHeldOnceAndAHeldKeyAsLongAsItIsDown) {
  PlatInput in;
  PlatInputKey(&in, '5', true);
  PlatInputKey(&in, '5', false);
  EXPECT_FALSE(in.held['5']);
  EXPECT_TRUE(PlatInputAsk(&in, '5', in.held['5'])) << "the tap";
  EXPECT_FALSE(PlatInputAsk(&in, '5', in.held['5'])) << "once";
  PlatInputKey(&in, VK_LEFT, true);
  EXPECT_TRUE(PlatInputAsk(&in, VK_LEFT, in.held[VK_LEFT]));
  // The first question used up the latch, so this answer rests on the key still being held.
  EXPECT_TRUE(PlatInputAsk(&in, VK_LEFT, in.held[VK_LEFT]));
  EXPECT_TRUE(PlatInputAsk(&in, VK_RIGHT, true)) << "the backend's own answer counts";
}

TEST(InputCore, MessagesCarryTheStylusPositionAndTheLastTakenOneIsRemembered) {
  PlatInput in;
  PlatInputStylus(&in, PMSG_MOUSE_DOWN, 30, 40);
  EXPECT_TRUE(in.held[VK_LBUTTON]);
  // Changes the position that the next key message will carry: '1' is queued at 50,60, not at
  // 30,40.
  PlatInputStylusAt(&in, 50, 60);  // seen, no message
  PlatInputKey(&in, '1', true);
  PlatInputStylus(&in, PMSG_MOUSE_UP, 70, 80);
  EXPECT_FALSE(in.held[VK_LBUTTON]);
  EXPECT_TRUE(PlatInputAsk(&in, VK_LBUTTON, false)) << "the touch's latch";
  struct Taken {
    uint16_t kind, value;
    int16_t x, y;
  } expected[] = {{PMSG_MOUSE_DOWN, 0, 30, 40}, {PMSG_KEY_DOWN, '1', 50, 60}, {PMSG_MOUSE_UP, 0, 70, 80}};
  for (const Taken& t : expected) {
    PlatMessage m{};
    ASSERT_TRUE(PlatInputTake(&in, &m));
    EXPECT_EQ(m.kind, t.kind);
    EXPECT_EQ(m.value, t.value);
    int16_t x = 0, y = 0;
    // Gives the position of the message just taken, not the newest one seen: after the first take
    // it is 30,40 although the stylus has since reached 70,80.
    PlatInputLastPos(&in, &x, &y);
    EXPECT_EQ(x, t.x);
    EXPECT_EQ(y, t.y);
  }
  PlatMessage none{};
  EXPECT_FALSE(PlatInputTake(&in, &none));
}

TEST(InputCore, RemovalTakesAtMostTheAskedNumberOfMatchingMessagesOldestFirst) {
  PlatInput in;
  PlatInputKey(&in, '1', true);
  PlatInputPush(&in, PMSG_TIMER);
  PlatInputKey(&in, '2', true);
  PlatInputKey(&in, '3', true);
  std::vector<uint16_t> told;
  // The callback captures nothing, so it reaches the local vector through this static pointer.
  static std::vector<uint16_t>* sTold = &told;
  // The queue is 1, timer, 2, 3. The limit of two takes 1 and 2, passing over the timer, and the
  // rest keeps its order.
  EXPECT_EQ(PlatInputRemove(&in, IsKey, 2, [](const PlatMessage& m) { sTold->push_back(m.value); }), 2);
  EXPECT_EQ(told, (std::vector<uint16_t>{'1', '2'}));
  ASSERT_EQ(in.queue.size(), 2u);
  EXPECT_EQ(in.queue[0].kind, PMSG_TIMER);
  EXPECT_EQ(in.queue[1].value, '3');
}
