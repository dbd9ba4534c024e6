// SPDX-License-Identifier: GPL-3.0-or-later
// The hiscore page: placing a finished game's score, the curtain, name
// entry and leaving the table.
#include <string>

#include "tests/game/page_fixture.h"

namespace {
class Hiscores : public PageRig {
 protected:
  void SetUp() override {
    PageRig::SetUp();
    rec->introState = 0;
  }
  std::string Name(int i) const { return std::string(rec->hiscoreNames[i], 3); }
  // A finished game with this score, up to the first tick of name entry.
  void FinishGame(int16_t score) {
    rec->score = score;
    rec->hiscoreState = HISCORE_GAME_OVER;
    ASSERT_TRUE(TickUntil([&] { return rec->hiscoreState == HISCORE_NAME_ENTRY; }, 60));
  }
};
}  // namespace

TEST_F(Hiscores, AScoreTakesTheFirstPlaceItExceeds) {
  struct Case {
    int16_t score;
    int16_t place;  // HISCORE_NO_ENTRY: not in the table
    int16_t scores[5];
    const char* names;  // 15 characters, the five entries
  } cases[] = {
      {9000, 0, {9000, 5000, 4000, 3000, 2000}, "AAAZAQWU LOXVEM"},
      {3500, 2, {5000, 4000, 3500, 3000, 2000}, "ZAQWU AAALOXVEM"},
      {3000, 3, {5000, 4000, 3000, 3000, 2000}, "ZAQWU LOXAAAVEM"},  // below the equal entry
      {1001, 4, {5000, 4000, 3000, 2000, 1001}, "ZAQWU LOXVEMAAA"},
      {1000, HISCORE_NO_ENTRY, {5000, 4000, 3000, 2000, 1000}, "ZAQWU LOXVEMRUO"},
      {-5, HISCORE_NO_ENTRY, {5000, 4000, 3000, 2000, 1000}, "ZAQWU LOXVEMRUO"},
  };
  const char* defaults[] = {"ZAQ", "WU ", "LOX", "VEM", "RUO"};
  const int16_t defaultScores[] = {5000, 4000, 3000, 2000, 1000};
  for (const Case& c : cases) {
    for (int i = 0; i < 5; i++) {
      SysCopyString(rec->hiscoreNames[i], defaults[i]);
      rec->hiscoreScores[i] = defaultScores[i];
    }
    EXPECT_EQ(ScreenPlaceScore(c.score), c.place) << c.score;
    std::string names;
    for (int i = 0; i < 5; i++) {
      EXPECT_EQ(rec->hiscoreScores[i], c.scores[i]) << c.score << " entry " << i;
      EXPECT_EQ(rec->hiscoreNames[i][3], 0) << c.score << " entry " << i;
      names += Name(i);
    }
    EXPECT_EQ(names, c.names) << c.score;
  }
}

TEST_F(Hiscores, AScoreThatDoesNotQualifyShowsTheTable) {
  rec->score = 10;
  rec->hiscoreState = HISCORE_GAME_OVER;
  Tick();
  EXPECT_EQ(rec->hiscoreState, HISCORE_REQUESTED);
  Tick();
  EXPECT_EQ(rec->hiscoreState, HISCORE_OPEN_TABLE);
  int curtain = 0;
  while (rec->hiscoreState == HISCORE_OPEN_TABLE && curtain < 100) {
    Tick();
    curtain++;
  }
  EXPECT_EQ(curtain, 26);  // n = 0, 3 ... 78: this tick and 26 more
  EXPECT_EQ(rec->hiscoreState, HISCORE_TABLE);
}

TEST_F(Hiscores, NameEntryKeepsItsLettersAndCursorInRange) {
  FinishGame(4500);
  ASSERT_EQ(rec->entryIndex, 1);
  EXPECT_EQ(Name(1), "AAA");
  EXPECT_EQ(rec->hiscoreScores[1], 4500);
  Press(BTN_DOWN);  // A down stays A
  EXPECT_EQ(Name(1), "AAA");
  Press(BTN_LEFT);  // the first initial keeps the cursor
  EXPECT_EQ(rec->entryCursor, 0);
  for (int i = 0; i < 30; i++) Press(BTN_UP);  // Z up stays Z
  EXPECT_EQ(Name(1), "ZAA");
  Press(BTN_RIGHT);
  Press(BTN_RIGHT);
  Press(BTN_RIGHT);  // the third keeps it too
  EXPECT_EQ(rec->entryCursor, 2);
  EXPECT_EQ(Name(1), "ZAA");  // passing over an initial keeps it
  Press(BTN_UP);
  Press(BTN_LEFT);
  EXPECT_EQ(rec->entryLetter, 'A');  // the letter under the cursor now
  Press(BTN_UP);
  Press(BTN_UP);
  EXPECT_EQ(Name(1), "ZCB");
  Hold(BTN_UP);
  Ticks(5);  // held: one step
  EXPECT_EQ(Name(1), "ZDB");
  Hold(0);
  Tick();
  EXPECT_EQ(rec->hiscoreState, HISCORE_NAME_ENTRY);
  // the table in the record is the preferences image
  const GameRecord* image = static_cast<const GameRecord*>(GameGetPrefsImage());
  EXPECT_STREQ(image->hiscoreNames[1], "ZDB");
}

TEST_F(Hiscores, FireEndsTheEntryAndAHeldButtonDoesNotLeaveTheTable) {
  FinishGame(6000);
  Hold(BTN_ACTION);
  Tick();
  EXPECT_EQ(rec->hiscoreState, HISCORE_TABLE);  // no second curtain
  int16_t curtain = rec->overlayFrame;
  Ticks(40);
  EXPECT_EQ(rec->hiscoreState, HISCORE_TABLE);
  EXPECT_EQ(rec->overlayFrame, curtain);
  Hold(0);
  Ticks(3);
  EXPECT_EQ(rec->hiscoreState, HISCORE_TABLE);
  Hold(BTN_ACTION);
  Tick();
  EXPECT_EQ(rec->hiscoreState, 0);
  EXPECT_EQ(rec->menuState, MENU_ENTER);
  EXPECT_EQ(rec->columnWipeActive, 1);
}

TEST_F(Hiscores, TheTableIsLeftByATapOrAfterSixteenSeconds) {
  struct Case {
    bool tap;
    uint32_t least, most;  // hundredths the table stays
  } cases[] = {{true, 0, 8}, {false, 1500, 1700}};
  for (const Case& c : cases) {
    rec->menuState = 0;
    rec->hiscoreState = HISCORE_REQUESTED;
    ASSERT_TRUE(TickUntil([&] { return rec->hiscoreState == HISCORE_TABLE; }, 60));
    uint32_t from = SysGetTime();
    Touch(c.tap);
    ASSERT_TRUE(TickUntil([&] { return rec->hiscoreState == 0; }, 1000));
    Touch(false);
    EXPECT_GE(SysGetTime() - from, c.least) << c.tap;
    EXPECT_LE(SysGetTime() - from, c.most) << c.tap;
    EXPECT_EQ(rec->menuState, MENU_ENTER);
    ASSERT_TRUE(TickUntil([&] { return rec->menuState == MENU_RUN; }, 60));  // back on the menu
  }
}

TEST_F(Hiscores, WordsOutOfRangeAreTakenBackIntoRange) {
  struct Case {
    int16_t state, entryIndex, entryCursor, waveIndex, waveTick, playerFrame, overlayFrame;
  } cases[] = {
      {HISCORE_NAME_ENTRY, 99, 0, 0, 0, 0, 0},       {HISCORE_NAME_ENTRY, -1, 0, 0, 0, 0, 0},
      {HISCORE_NAME_ENTRY, 2, 7, 30000, -4, 0, 0},   {HISCORE_TABLE, 0, 0, 22, 17, 13, 0},
      {HISCORE_TABLE, 0, 0, -32768, 32767, -9, 0},   {HISCORE_OPEN_ENTRY, 0, 0, 0, 0, 0, -32000},
      {HISCORE_OPEN_TABLE, 0, 0, 0, 0, 0, 500},      {77, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    rec->menuState = 0;
    rec->hiscoreState = c.state;
    rec->entryIndex = c.entryIndex;
    rec->entryCursor = c.entryCursor;
    rec->waveIndex = c.waveIndex;
    rec->waveTick = c.waveTick;
    rec->playerFrame = c.playerFrame;
    rec->overlayFrame = c.overlayFrame;
    std::memset(rec->hiscoreNames, 0xFF, sizeof rec->hiscoreNames);  // no terminator, no letters
    rec->hiscoreScores[0] = -32768;
    for (uint32_t buttons : {uint32_t{BTN_RIGHT}, 0u, uint32_t{BTN_UP}, 0u, 0u, 0u}) {
      Hold(buttons);
      Tick();
    }
    int16_t s = rec->hiscoreState;
    EXPECT_TRUE(s == 0 || (s >= HISCORE_OPEN_ENTRY && s <= HISCORE_TABLE && s != HISCORE_REQUESTED)) << c.state;
    EXPECT_GE(rec->waveIndex, 0);
    EXPECT_LT(rec->waveIndex, 22);
    EXPECT_GE(rec->playerFrame, 0);
    EXPECT_LT(rec->playerFrame, 13);
    EXPECT_GE(rec->entryCursor, 0);
    EXPECT_LT(rec->entryCursor, 3);
    rec->hiscoreState = 0;
  }
}

TEST_F(Hiscores, NothingIsLeftInTheBorderBesideTheFrame) {
  auto borderClear = [&] {
    for (int y = 0; y < 160; y++) {
      for (int x = 160; x < 200; x++) {
        if (At(x, y) != 0) return false;
      }
    }
    return true;
  };
  FinishGame(4500);
  for (int i = 0; i < 30; i++) {
    Tick();
    ASSERT_TRUE(borderClear()) << "name entry, tick " << i;
  }
  Press(BTN_ACTION);
  for (int i = 0; i < 30; i++) {
    Tick();
    ASSERT_TRUE(borderClear()) << "table, tick " << i;
  }
}

// The widest scores the game keeps (9999 and the other runs of its widest
// digits) end in their outline inside the frame wherever the wave puts them.
TEST_F(Hiscores, TheWidestScoresFitTheFrameAtEveryWavePosition) {
  // true when every row of the band that has ink in x 130..159 ends in the outline
  auto endsInOutline = [&](int top, uint8_t outline) {
    for (int y = top; y < top + 14; y++) {
      for (int x = 159; x >= 130; x--) {
        if (At(x, y) == 0) continue;
        if (At(x, y) != outline) return false;
        break;
      }
    }
    return true;
  };
  FinishGame(9999);
  Tick();
  EXPECT_TRUE(endsInOutline(135, 28)) << "name entry";
  const int16_t widest[5] = {9999, 4444, 9494, 4949, 9999};
  for (int i = 0; i < 5; i++) rec->hiscoreScores[i] = widest[i];
  Press(BTN_ACTION);
  for (int tick = 0; tick < 22; tick++) {
    Tick();
    for (int i = 0; i < 5; i++) ASSERT_TRUE(endsInOutline(45 + 23 * i, 1)) << "entry " << i << ", tick " << tick;
  }
}
