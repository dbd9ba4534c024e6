// SPDX-License-Identifier: GPL-3.0-or-later
// The message loop as the game sees it: event order, ticks, focus, quit.
#include <gtest/gtest.h>

#include "engine/events/events.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Runs the whole engine with a scripted input and a fake game, then judges the loop by the events
// that game received. Types and Count read the fake's event list, which already includes the event
// being handled when the onEvent hook runs. Hooks post messages or inspect the engine in mid-run,
// and the checks after RunEngine see it taken down. The fixture resets the fake before each test,
// as hooks and events would otherwise carry over.
std::vector<int16_t> Types() {
  std::vector<int16_t> types;
  for (const Event& e : Fake().events) types.push_back(e.type);
  return types;
}

int Count(int16_t type) {
  int n = 0;
  for (const Event& e : Fake().events) n += e.type == type;
  return n;
}

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override { FakeReset(); }
  ScratchDataDir data;
};
}  // namespace

TEST_F(MessageLoop, StartComesFirstThenTicksThenQuitAndEverythingIsTakenDown) {
  uint32_t windowAtQuit = 0;
  Fake().onEvent = [&](const Event& e) {
    // Read inside the quit event, because the platform record is gone once RunEngine returns.
    if (e.type == EVT_QUIT) windowAtQuit = SysEngine()->platform->window;
  };
  RunEngine({"", 5});
  std::vector<int16_t> expected = {EVT_START, EVT_TICK, EVT_TICK, EVT_TICK, EVT_TICK, EVT_TICK, EVT_QUIT};
  EXPECT_EQ(Types(), expected);
  EXPECT_EQ(windowAtQuit, 1u);  // the close reaches the game before the window goes
  EXPECT_EQ(Fake().calls, (std::vector<std::string>{"create", "destroy"}));
  EXPECT_EQ(SysEngine()->platform, nullptr);
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
  EXPECT_EQ(SysEngine()->eventBuffer, nullptr);
}

TEST_F(MessageLoop, WaitingTimerMessagesMakeOneTick) {
  Fake().onEvent = [](const Event& e) {
    // True only in the first tick, since the count includes the current event; otherwise each
    // extra tick would queue more timers.
    if (e.type == EVT_TICK && Count(EVT_TICK) == 1) {
      for (int i = 0; i < 4; i++) Plat()->postMessage(PlatMessage{PMSG_TIMER, 0, 0, 0});
    }
  };
  RunEngine({"", 3});
  // tick 1 queued four more timer messages: they make one tick, not four
  EXPECT_EQ(Count(EVT_TICK), 4);
}

TEST_F(MessageLoop, FocusLossGivesCode12AndStopsTicksUntilRegained) {
  RunEngine({"4 blur\n8 focus\n", 10});
  std::vector<int16_t> types = Types();
  int focusKeys = 0;
  for (const Event& e : Fake().events) focusKeys += e.type == EVT_KEY && e.code == KEY_FOCUS_LOST;
  EXPECT_EQ(focusKeys, 1);
  EXPECT_EQ(Count(EVT_KEY), 1);  // regaining the focus makes no event
  // ticks 4..7 arrive while inactive and are dropped
  EXPECT_EQ(Count(EVT_TICK), 6);
  EXPECT_EQ(types.back(), EVT_QUIT);
}

TEST_F(MessageLoop, ClickActivationChangesNothing) {
  Fake().onEvent = [](const Event& e) {
    // Activation with value 2 must not be taken for a loss or a return of focus: all four ticks
    // still arrive and no focus key appears.
    if (e.type == EVT_TICK && Count(EVT_TICK) == 1) Plat()->postMessage(PlatMessage{PMSG_ACTIVATE, 2, 0, 0});
  };
  RunEngine({"", 4});
  EXPECT_EQ(Count(EVT_TICK), 4);
  EXPECT_EQ(Count(EVT_KEY), 0);
}

TEST_F(MessageLoop, WindowProcedureAnswersEachMessageAsTabled) {
  // The cases run in this order against one engine, and later answers depend on earlier messages:
  // the activation with 0 makes the next timer go unhandled, and the one with 1 makes timers count
  // again. Moving a row can change the answers after it.
  struct Case {
    PlatMessage message;
    bool handled;  // answered 0; otherwise passed to the default procedure
  } cases[] = {
      {{PMSG_KEY_DOWN, VK_DOWN, 0, 0}, true},
      {{PMSG_KEY_UP, 'A', 0, 0}, true},     // made a key event, and the game took it
      {{PMSG_KEY_UP, 0x07, 0, 0}, false},   // no key event
      {{PMSG_PAINT, 0, 0, 0}, true},
      {{PMSG_ACTIVATE, 2, 0, 0}, true},
      {{PMSG_TIMER, 0, 0, 0}, true},
      {{PMSG_MOUSE_DOWN, 0, 50, 50}, false},  // the stylus is not down
      {{PMSG_MOUSE_UP, 0, 50, 50}, false},
      {{PMSG_ACTIVATE, 0, 0, 0}, true},
      {{PMSG_TIMER, 0, 0, 0}, false},       // inactive: no tick
      {{PMSG_ACTIVATE, 1, 0, 0}, true},
      {{PMSG_TIMER, 0, 0, 0}, true},
      {{PMSG_NONE, 0, 0, 0}, false},
  };
  std::vector<bool> answers;
  Fake().onEvent = [&](const Event& e) {
    // The messages are sent from within the start event, while the platform record still exists.
    if (e.type != EVT_START) return;
    for (const Case& c : cases) answers.push_back(SysWindowProc(c.message) == 0);
  };
  RunEngine({"", 1});
  // The list stays empty if the start event never came, so the count is checked before the rows
  // are compared.
  ASSERT_EQ(answers.size(), std::size(cases));
  for (size_t i = 0; i < answers.size(); i++) {
    EXPECT_EQ(answers[i], cases[i].handled) << "case " << i << ", message " << cases[i].message.kind;
  }
  // with the platform record gone every message goes to the default procedure
  EXPECT_NE(SysWindowProc(PlatMessage{PMSG_KEY_DOWN, VK_DOWN, 0, 0}), 0u);
}

TEST_F(MessageLoop, EscapeGivesKeyZeroThenQuitAndEndsTheLoop) {
  RunEngine({"2 press ESCAPE\n", 50});
  std::vector<int16_t> types = Types();
  // Guards the index two from the end. Types keeps one entry per event, so the same index fits
  // both lists.
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types[types.size() - 2], EVT_KEY);
  EXPECT_EQ(Fake().events[types.size() - 2].code, KEY_ESCAPE);
  EXPECT_EQ(types.back(), EVT_QUIT);
  // The script allows 50 ticks; fewer than 5 show that Escape ended the run and not the tick
  // limit.
  EXPECT_LT(Count(EVT_TICK), 5);
}

TEST_F(MessageLoop, AnEventPostedWhileHandlingOneIsDeliveredInTheSameDrain) {
  Fake().onEvent = [](const Event& e) {
    // Posted while the second tick is being handled. The quit must follow it directly, with no
    // third tick between, although the run could go on to 20.
    if (e.type == EVT_TICK && Count(EVT_TICK) == 2) EvtPostQuit();
  };
  RunEngine({"", 20});
  EXPECT_EQ(Types(), (std::vector<int16_t>{EVT_START, EVT_TICK, EVT_TICK, EVT_QUIT}));
}

TEST_F(MessageLoop, KeysAreReleasedIntoEventsUnlessMasked) {
  Fake().onEvent = [](const Event& e) {
    // The mask is set at the start event, before the first scripted key. DOWN then gives no event,
    // while UP and F1 give one each for a full press and release.
    if (e.type == EVT_START) EvtSetKeyMask(BTN_DOWN);
  };
  RunEngine({"2 press DOWN\n3 press UP\n4 press F1\n", 8});
  std::vector<uint8_t> codes;
  for (const Event& e : Fake().events) {
    if (e.type == EVT_KEY) codes.push_back(e.code);
  }
  EXPECT_EQ(codes, (std::vector<uint8_t>{KEY_UP, KEY_F1}));
}

TEST_F(MessageLoop, GameCreateFailingSkipsTheLoopButNotTheShutdown) {
  Fake().createResult = false;
  // A known pattern in the fake's preferences, so that a load would show as a changed first byte.
  Fake().prefs.assign(64, 0xAB);
  RunEngine({"", 5});
  EXPECT_TRUE(Fake().events.empty());
  // The destroy call comes even though create failed, so the game must cope with being destroyed
  // half made.
  EXPECT_EQ(Fake().calls, (std::vector<std::string>{"create", "destroy"}));
  EXPECT_EQ(Fake().prefs[0], 0xAB);  // no preferences were loaded over it
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
}

TEST_F(MessageLoop, StylusTouchesOnTheDisplayBecomeEvents) {
  // The touch gives an event, the move to column 0 is dropped as off the display, and the lift
  // gives none.
  RunEngine({"2 touch 100 150\n3 move 0 150\n4 lift\n", 6});
  std::vector<Event> stylus;
  for (const Event& e : Fake().events) {
    if (e.type == EVT_STYLUS) stylus.push_back(e);
  }
  ASSERT_EQ(stylus.size(), 1u);  // x = 0 is off the display
  EXPECT_EQ(stylus[0].x, 100);
  EXPECT_EQ(stylus[0].y, 150);
}

TEST(Display, StylusNeedsAWidthAbove176) {
  struct Case {
    int width;
    uint8_t hasStylus;
  } cases[] = {{160, 0}, {176, 0}, {177, 1}, {240, 1}};
  for (const Case& c : cases) {
    FakeReset();
    // Neither of the expected values, so a run without a start event cannot pass.
    uint8_t seen = 255;
    Fake().onEvent = [&](const Event& e) {
      // 176 is still too narrow and 177 is enough: the width must be strictly greater.
      if (e.type == EVT_START) seen = SysEngine()->hasStylus;
    };
    RunEngine({"", 1, c.width, 220});
    EXPECT_EQ(seen, c.hasStylus) << c.width;
  }
}
