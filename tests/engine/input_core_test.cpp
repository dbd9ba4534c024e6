// SPDX-License-Identifier: GPL-3.0-or-later
// The input core the backends feed: latches, the stylus, the queue.
#include <gtest/gtest.h>

#include "engine/platform/backend.h"

namespace {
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
  EXPECT_TRUE(PlatInputAsk(&in, VK_LEFT, in.held[VK_LEFT]));
  EXPECT_TRUE(PlatInputAsk(&in, VK_RIGHT, true)) << "the backend's own answer counts";
}

TEST(InputCore, MessagesCarryTheStylusPositionAndTheLastTakenOneIsRemembered) {
  PlatInput in;
  PlatInputStylus(&in, PMSG_MOUSE_DOWN, 30, 40);
  EXPECT_TRUE(in.held[VK_LBUTTON]);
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
  static std::vector<uint16_t>* sTold = &told;
  EXPECT_EQ(PlatInputRemove(&in, IsKey, 2, [](const PlatMessage& m) { sTold->push_back(m.value); }), 2);
  EXPECT_EQ(told, (std::vector<uint16_t>{'1', '2'}));
  ASSERT_EQ(in.queue.size(), 2u);
  EXPECT_EQ(in.queue[0].kind, PMSG_TIMER);
  EXPECT_EQ(in.queue[1].value, '3');
}

// A stylus tap let go before the tick: the window's stylus event (the first
// poll after the press's message) leaves the latch, the next poll reads it;
// a key's latch has no such rule, and a press put away unasked (the controls
// card) is forgotten by the next poll.
TEST(InputCore, AQuickTapOutlastsItsOwnStylusEventOnly) {
  struct Case {
    const char* what;
    bool eventPolls;       // the press's message is handled with a poll (the window's stylus event)
    int handlerPolls;      // further polls while it is handled (a wait for the lift)
    bool tickReadsIt;      // the timer message's poll reads a press
  } cases[] = {
      {"the window's stylus event", true, 0, true},
      {"a wait for the lift in the handler", true, 2, false},
      {"a press no poll met (the card's)", false, 0, true},
  };
  for (const Case& c : cases) {
    PlatInput in;
    PlatInputStylus(&in, PMSG_MOUSE_DOWN, 30, 40);
    PlatInputStylus(&in, PMSG_MOUSE_UP, 30, 40);
    PlatInputPush(&in, PMSG_TIMER);
    PlatMessage m{};
    ASSERT_TRUE(PlatInputTake(&in, &m));
    ASSERT_EQ(m.kind, PMSG_MOUSE_DOWN);
    if (c.eventPolls) {
      EXPECT_TRUE(PlatInputAsk(&in, VK_LBUTTON, false)) << c.what;
    }
    int held = 0;
    for (int i = 0; i < c.handlerPolls; i++) held += PlatInputAsk(&in, VK_LBUTTON, false);
    if (c.handlerPolls > 0) {
      EXPECT_EQ(held, 1) << c.what << ": the wait ends after one more poll";
    }
    ASSERT_TRUE(PlatInputTake(&in, &m));
    ASSERT_EQ(m.kind, PMSG_MOUSE_UP);
    ASSERT_TRUE(PlatInputTake(&in, &m));
    ASSERT_EQ(m.kind, PMSG_TIMER);
    EXPECT_EQ(PlatInputAsk(&in, VK_LBUTTON, false), c.tickReadsIt) << c.what;
    EXPECT_FALSE(PlatInputAsk(&in, VK_LBUTTON, false)) << c.what << ": once";
  }
  // the card's press, put away as its lift is taken: that poll forgets it
  PlatInput in;
  PlatInputStylus(&in, PMSG_MOUSE_DOWN, 30, 40);
  PlatInputStylus(&in, PMSG_MOUSE_UP, 30, 40);
  PlatMessage m{};
  PlatInputTake(&in, &m);
  PlatInputTake(&in, &m);
  EXPECT_TRUE(PlatInputAsk(&in, VK_LBUTTON, false));
  EXPECT_FALSE(PlatInputAsk(&in, VK_LBUTTON, false));
  // a key taken as its message keeps no latch past a poll
  PlatInputKey(&in, '5', true);
  PlatInputKey(&in, '5', false);
  PlatInputTake(&in, &m);
  EXPECT_TRUE(PlatInputAsk(&in, '5', false));
  EXPECT_FALSE(PlatInputAsk(&in, '5', false));
}
