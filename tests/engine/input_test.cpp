// SPDX-License-Identifier: GPL-3.0-or-later
// Button groups, the key table and the stylus rules.
#include <gtest/gtest.h>

#include "engine/events/events.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Runs a script and polls once in the given tick.
template <typename Poll>
void PollAt(const std::string& script, uint32_t tick, Poll poll, int width = 240) {
  // The reset comes before the hook is set, so that each script starts from a fresh fake.
  FakeReset();
  uint32_t ticks = 0;
  Fake().onEvent = [&](const Event& e) {
    // The counter advances only on tick events, because the type is tested first; the poll
    // therefore runs once, in the tick asked for.
    if (e.type == EVT_TICK && ++ticks == tick) poll();
  };
  // One tick more than the polled one, so that the run does not end before the poll.
  RunEngine({script, tick + 1, width, 320});
}
}  // namespace

TEST(Buttons, KeyGroupsGiveOneBitEach) {
  // Keys of one group share a bit, so "LEFT 4" gives a single BTN_LEFT, while "UP 2 DOWN" gives
  // two bits. A and F1 belong to no button and give 0.
  struct Case {
    const char* keys;
    ButtonMask expected;
  } cases[] = {
      {"LEFT 4", BTN_LEFT},
      {"APP3 F4", BTN_JUMP},
      {"UP 2 DOWN", BTN_UP | BTN_DOWN},
      {"RETURN ACTION", BTN_ACTION},
      {"1 3 F8", BTN_KEY1 | BTN_KEY3 | BTN_MENU},
      {"7 F9", BTN_JUMP},
      {"A F1", 0},
  };
  for (const Case& c : cases) {
    // Starts with all bits set, so a poll that never ran cannot pass for the case that expects 0.
    ButtonMask got = 0xFFFFFFFF;
    PollAt(std::string("1 down ") + c.keys + "\n", 2, [&] { got = EvtGetButtons(); });
    EXPECT_EQ(got, c.expected) << c.keys;
  }
}

TEST(Buttons, ATapBetweenTwoPollsIsSeenOnce) {
  ButtonMask first = 0, second = 0xFFFFFFFF;
  FakeReset();
  uint32_t ticks = 0;
  Fake().onEvent = [&](const Event& e) {
    if (e.type != EVT_TICK) return;
    ticks++;
    // The key went down and up before this poll, so only the latch can report it. Reading uses the
    // latch up, which is why tick 3 sees 0.
    if (ticks == 2) first = EvtGetButtons();
    if (ticks == 3) second = EvtGetButtons();
  };
  RunEngine({"2 down 7\n2 up 7\n", 4, 240, 320});
  EXPECT_EQ(first, BTN_JUMP);
  EXPECT_EQ(second, 0u);
}

TEST(Buttons, ReleasingSeveralJumpKeysEndsTheJumpAtOnce) {
  // Space + Left Ctrl, a controller's A + a shoulder button, and more
  for (const char* keys : {"APP1 APP2", "APP1 APP3", "APP2 APP6 F4", "7 APP1"}) {
    std::vector<ButtonMask> polls;
    FakeReset();
    Fake().onEvent = [&](const Event& e) {
      // Polls in every tick, so the tick 2 poll has to use up the latches of all the keys pressed.
      // If it stopped at the first held key, the second key's latch would still read as a jump
      // after the release.
      if (e.type == EVT_TICK) polls.push_back(EvtGetButtons());
    };
    RunEngine({std::string("2 down ") + keys + "\n4 up " + keys + "\n", 5, 240, 320});
    // The list holds one entry per tick, so polls[2] is tick 3; the count is checked before it is
    // indexed.
    ASSERT_EQ(polls.size(), 5u) << keys;
    EXPECT_EQ(polls[2], BTN_JUMP) << keys;  // held in tick 3
    EXPECT_EQ(polls[3], 0u) << keys;        // let go before tick 4
  }
}

TEST(Buttons, NoPlatformReadsAsNothingHeld) {
  // The engine record is shared by the tests, so the pointer is kept and put back.
  PlatformRecord* saved = SysEngine()->platform;
  SysEngine()->platform = nullptr;
  EXPECT_EQ(EvtGetButtons(), 0u);
  SysEngine()->platform = saved;
}

TEST(Keys, TranslationTableWithEveryButtonMasked) {
  // With all buttons masked, keys that stand for a button make no event, while F1, F2 and plain
  // codes still do. A key without a row keeps its own number as the code, as 'A' gives 0x41; 0x80
  // still passes, 0x1F and 0x81 do not.
  struct Case {
    uint16_t key;
    bool made;
    uint8_t code;
    bool quits;  // also posts a quit event
  } cases[] = {
      {VK_DOWN, false, 0, false},     {'8', false, 0, false},         {VK_RETURN, false, 0, false},
      {0xC3, false, 0, false},        {VK_F1, true, KEY_F1, false},   {VK_F2, true, KEY_F2, false},
      {'A', true, 0x41, false},       {0x80, true, 0x80, false},      {0x81, false, 0, false},
      {0x1F, false, 0, false},        {VK_F8, false, 0, false},       {VK_ESCAPE, true, KEY_ESCAPE, true},
      {VK_F1 + 4, true, 0x74, false},  // F5: a key of no row
  };
  ASSERT_TRUE(SysMemoryInit());
  // The queue's buffer is a tracked block, so memory must start first and stop last.
  ASSERT_TRUE(EvtQueueInit());
  SysEngine()->keyMask = 0xFFFFFFFF;
  for (const Case& c : cases) {
    Event e{};
    EXPECT_EQ(EvtTranslateKey(c.key, &e), c.made) << std::hex << c.key;
    if (c.made) {
      EXPECT_EQ(e.type, EVT_KEY);
      EXPECT_EQ(e.code, c.code);
    }
    bool quit = false;
    // Empties the queue in each round, both to look for the quit that Escape posts and so that it
    // cannot be counted for the next key.
    while (EvtPending()) {
      Event posted{};
      EvtNext(&posted);
      quit = quit || posted.type == EVT_QUIT;
    }
    EXPECT_EQ(quit, c.quits) << std::hex << c.key;
  }
  // The mask lives in the shared engine record and would otherwise swallow button keys in later
  // tests.
  SysEngine()->keyMask = 0;
  EvtQueueShutdown();
  SysMemoryShutdown();
}

TEST(Keys, TranslationTableUnmasked) {
  // Several keys lead to one code: '0', F3 and 0xC6 all give KEY_JUMP.
  struct Case {
    uint16_t key;
    uint8_t code;
  } cases[] = {
      {VK_UP, KEY_UP}, {'2', KEY_UP},   {'4', KEY_LEFT},   {VK_RIGHT, KEY_RIGHT}, {VK_ACTION86, KEY_ACTION},
      {'0', KEY_JUMP}, {VK_F3, KEY_JUMP}, {0xC6, KEY_JUMP}, {'1', KEY_KEY1},      {'3', KEY_KEY3},
      {VK_F8, KEY_MENU},
  };
  SysEngine()->keyMask = 0;
  for (const Case& c : cases) {
    Event e{};
    ASSERT_TRUE(EvtTranslateKey(c.key, &e)) << std::hex << c.key;
    EXPECT_EQ(e.code, c.code) << std::hex << c.key;
  }
}

TEST(Stylus, TouchOnTheEdgeOrOnANarrowDisplayIsNoTouch) {
  // Column 0 and row 0 do not count as touched, but the last pixel, 239,319, does. At width 176
  // there is no stylus at all, so even 100,100 reads as nothing.
  struct Case {
    int width;
    int x, y;
    uint8_t pressed;
  } cases[] = {{240, 100, 100, 1}, {240, 0, 100, 0}, {240, 100, 0, 0}, {240, 239, 319, 1}, {176, 100, 100, 0}};
  for (const Case& c : cases) {
    // Starting values that no expected result uses, so the poll must write them even when nothing
    // is pressed; x then reads 0.
    int16_t x = -1, y = -1;
    uint8_t pressed = 9;
    std::string script = "1 touch " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    PollAt(script, 2, [&] { EvtGetStylus(&x, &y, &pressed); }, c.width);
    EXPECT_EQ(pressed, c.pressed) << c.width << " " << c.x << "," << c.y;
    EXPECT_EQ(x, c.pressed ? c.x : 0);
  }
}

// A touch let go within one tick: the window's stylus event and the next
// tick's poll both read it, where it was; the tick after, nothing.
TEST(Stylus, ATapWithinOneTickIsReadByTheNextTick) {
  FakeReset();
  uint32_t ticks = 0;
  std::vector<std::string> seen;
  Fake().onEvent = [&](const Event& e) {
    // Events and polls go into one list, so the comparison also fixes their order.
    if (e.type == EVT_STYLUS) seen.push_back("event " + std::to_string(e.x) + "," + std::to_string(e.y));
    if (e.type != EVT_TICK || ++ticks < 2) return;
    int16_t x = -1, y = -1;
    uint8_t pressed = 9;
    EvtGetStylus(&x, &y, &pressed);
    seen.push_back("tick " + std::to_string(ticks) + " " + std::to_string(pressed) + " " + std::to_string(x) + "," +
                   std::to_string(y));
  };
  RunEngine({"2 touch 100 150\n2 lift\n", 3, 240, 320});
  EXPECT_EQ(seen, (std::vector<std::string>{"event 100,150", "tick 2 1 100,150", "tick 3 0 0,0"}));
}

TEST(Stylus, OnScreenIsStrictlyInside) {
  // Sets the three fields directly instead of starting an engine, since the check depends on them
  // and the point alone.
  SysEngine()->hasStylus = 1;
  SysEngine()->screenWidth = 240;
  SysEngine()->screenHeight = 320;
  struct Case {
    int16_t x, y;
    bool inside;
  } cases[] = {{1, 1, true}, {0, 5, false}, {239, 319, true}, {240, 5, false}, {5, 320, false}, {-3, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(EvtIsOnScreen(&c.x, &c.y), c.inside) << c.x << "," << c.y;
  SysEngine()->hasStylus = 0;
  int16_t x = 5, y = 5;
  // 5,5 lies within the display, so the refusal comes from hasStylus being 0.
  EXPECT_FALSE(EvtIsOnScreen(&x, &y));
}
