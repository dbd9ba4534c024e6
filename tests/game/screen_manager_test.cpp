// SPDX-License-Identifier: GPL-3.0-or-later
// The game side of the application interface: where the game begins, the
// resume table, and the input of a tick.
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace {
// Delivers start, tick, key and quit events and checks what they leave in the shared record rec.
// Saved has to run before EVT_START, because the start reads the saved play state and either
// resumes from it or falls back to the intro. The start also installs the callbacks that ticks go
// through, and a quit takes them away again.
class ScreenManager : public GameFixture {
 protected:
  // A record as a previous run left it.
  void Saved(int16_t playState) {
    // With both marks at 1 a start takes the record as its own; other values get it wiped, as
    // ForeignRecordIsClearedWhole shows.
    rec->recordReady = 1;
    rec->layoutMark = 1;
    rec->playState = playState;
    // Nonzero, so that a test can tell a word the start kept from one it cleared.
    rec->menuState = 3;
    rec->rowWipeActive = 1;
  }
};
}  // namespace

TEST_F(ScreenManager, FirstRunWritesTheDefaultHiscoresAndStartsTheIntro) {
  Deliver(EVT_START);
  const char* names[] = {"ZAQ", "WU ", "LOX", "VEM", "RUO"};
  const int16_t scores[] = {5000, 4000, 3000, 2000, 1000};
  for (int i = 0; i < 5; i++) {
    // Whole strings are compared, so the blank that pads WU to three characters counts.
    EXPECT_STREQ(rec->hiscoreNames[i], names[i]);
    EXPECT_EQ(rec->hiscoreScores[i], scores[i]);
  }
  EXPECT_EQ(rec->recordReady, 1);
  EXPECT_EQ(rec->introState, 1);
  EXPECT_EQ(rec->playState, 0);
  EXPECT_EQ(rec->resumed, 0);
  EXPECT_NE(GameLink()->onTick, nullptr);
}

TEST_F(ScreenManager, ASavedPlayStateResumesAsTabled) {
  struct Case {
    int16_t saved;
    int16_t resumedAs;  // 0: the intro starts instead
  } cases[] = {
      {PLAY_INTRO, PLAY_RESUME_ROOM}, {PLAY_RUN, PLAY_RESUME_ROOM}, {PLAY_PAUSE, PLAY_RESUME_ROOM},
      {PLAY_MENU, PLAY_RESUME_ROOM},  {PLAY_START, PLAY_START},     {PLAY_LOAD, PLAY_LOAD},
      {PLAY_COMPLETE, PLAY_COMPLETE}, {PLAY_DYING, PLAY_RESUME_DYING}, {0, 0}, {8, 0}, {PLAY_RESUME_ROOM, 0},
  };
  for (const Case& c : cases) {
    // Quitting first takes the game out of the previous case's screen. The record is then zeroed,
    // so nothing an earlier case wrote can pass for the result of this start.
    Deliver(EVT_QUIT);
    std::memset(rec, 0, sizeof *rec);
    Saved(c.saved);
    Deliver(EVT_START);
    EXPECT_EQ(rec->rowWipeActive, 0) << c.saved;
    if (c.resumedAs != 0) {
      EXPECT_EQ(rec->playState, c.resumedAs) << c.saved;
      EXPECT_EQ(rec->resumed, 1) << c.saved;
      EXPECT_EQ(rec->menuState, 3) << c.saved;  // other pages keep their words
      EXPECT_EQ(rec->introState, 0) << c.saved;
      // Saved leaves completePhase at 0, so the 11 must come from the start itself.
      EXPECT_EQ(rec->completePhase, c.saved == PLAY_COMPLETE ? 11 : 0) << c.saved;
    } else {
      EXPECT_EQ(rec->playState, 0) << c.saved;
      EXPECT_EQ(rec->resumed, 0) << c.saved;
      EXPECT_EQ(rec->introState, 1) << c.saved;
      EXPECT_EQ(rec->menuState, 0) << c.saved;
    }
  }
}

TEST_F(ScreenManager, CallbackSlotsOfALoadedImageReadAsNull) {
  Saved(PLAY_RUN);
  uint32_t* slots[] = {&rec->onEnter, &rec->onStylus, &rec->onKey, &rec->onTick, &rec->onLeave};
  // Any nonzero pattern will do: it stands for addresses from an earlier process, which mean
  // nothing in this one.
  for (uint32_t* slot : slots) *slot = 0xABCD1234u;
  Deliver(EVT_START);
  for (uint32_t* slot : slots) EXPECT_EQ(*slot, 0u) << slot - slots[0];
  EXPECT_EQ(rec->playState, PLAY_RESUME_ROOM);
  Deliver(EVT_QUIT);  // the image as it is saved
  for (uint32_t* slot : slots) EXPECT_EQ(*slot, 0u) << slot - slots[0];
}

TEST_F(ScreenManager, ForeignRecordIsClearedWhole) {
  std::memset(rec, 0x5A, sizeof *rec);  // marks 0x5A, 0x5A: not ours
  Deliver(EVT_START);
  EXPECT_EQ(rec->layoutMark, 1);
  // The fill left no byte at zero, so a score of 0 shows that the clearing went beyond the two
  // marks.
  EXPECT_EQ(rec->score, 0);
  EXPECT_EQ(rec->introState, 1);
  EXPECT_EQ(rec->hiscoreScores[0], 5000);
}

TEST_F(ScreenManager, FunctionKeysReachTheNextTickOnly) {
  Deliver(EVT_START);
  struct Case {
    uint8_t code;
    uint32_t buttons;
  } cases[] = {{KEY_F2, BTN_ACTION}, {KEY_F1, BTN_MENU}, {KEY_UP, 0}, {65, 0}};
  for (const Case& c : cases) {
    Deliver(EVT_KEY, c.code);
    Deliver(EVT_TICK);
    EXPECT_EQ(rec->buttonsNow, c.buttons) << int(c.code);
    Deliver(EVT_TICK);
    EXPECT_EQ(rec->buttonsNow, 0u) << int(c.code);
    // Read once the second tick is over, when the first tick's button must be gone from here too.
    EXPECT_EQ(rec->buttonsPrev, 0u);
  }
  // the last key before a tick wins
  Deliver(EVT_KEY, KEY_F1);
  // F2 replaces F1 and does not join it: the tick sees BTN_ACTION alone, not both bits.
  Deliver(EVT_KEY, KEY_F2);
  Deliver(EVT_TICK);
  EXPECT_EQ(rec->buttonsNow, BTN_ACTION);
}

TEST_F(ScreenManager, QuitLeavesTheScreenAndUnknownEventsAreDeclined) {
  Deliver(EVT_START);
  Deliver(EVT_QUIT);
  EXPECT_EQ(GameLink()->onTick, nullptr);
  EXPECT_EQ(GameLink()->onEnter, nullptr);
  Deliver(EVT_TICK);  // in no screen a tick does nothing
  Event odd;
  std::memset(&odd, 0, sizeof odd);
  odd.type = 7;
  // Called directly, because the return value is what is tested.
  EXPECT_FALSE(GameHandleEvent(&odd));
}

TEST_F(ScreenManager, CreateGrowsTheTableAndMasksEveryKey) {
  EXPECT_EQ(SysEngine()->allocCapacity, 200);
  EXPECT_EQ(SysEngine()->keyMask, 0xFFFFFFFFu);
  EXPECT_EQ(SysEngine()->timerRate, 250u);
  EXPECT_EQ(GameGetPrefsSize(), 33700);
  // The saved image is the live record itself, not a copy.
  EXPECT_EQ(GameGetPrefsImage(), static_cast<void*>(rec));
}
