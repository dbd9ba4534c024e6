// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: the ring of entries, whole-value button changes, the idle
// time-out, starting a level and leaving the game.
#include "tests/game/page_fixture.h"

namespace {
class MainMenu : public PageRig {
 protected:
  void SetUp() override {
    PageRig::SetUp();
    StartMenu();
  }
  // Hundredths from now until the menu hands over to the table.
  uint32_t IdleUntilTable() {
    uint32_t from = SysGetTime();
    EXPECT_TRUE(TickUntil([&] { return rec->menuState == 0; }, 1000));
    return SysGetTime() - from;
  }
};
}  // namespace

TEST_F(MainMenu, EntersOnTheFirstEntryOverTheFrontEndPicture) {
  EXPECT_EQ(rec->menuSelection, 1);
  EXPECT_EQ(rec->score, 0);
  EXPECT_EQ(Song(), 6100);
  EXPECT_EQ(Clean(), Picture(1035));
  std::vector<uint8_t> frame = Frame();
  std::vector<uint8_t> picture = Picture(1035);
  EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 120 * 160, picture.begin()));  // above the band
}

TEST_F(MainMenu, UpAndDownStepThroughARingOfSix) {
  struct Case {
    int16_t from;
    uint32_t button;
    int16_t to;
  } cases[] = {{1, BTN_UP, 2}, {5, BTN_UP, 6}, {6, BTN_UP, 1}, {1, BTN_DOWN, 6}, {6, BTN_DOWN, 5}, {3, BTN_DOWN, 2}};
  for (const Case& c : cases) {
    rec->menuSelection = c.from;
    Press(c.button);
    EXPECT_EQ(rec->menuSelection, c.to) << c.from << " " << c.button;
  }
}

TEST_F(MainMenu, OnlyAChangeOfTheWholeButtonValueActs) {
  Hold(BTN_UP);
  Ticks(10);
  EXPECT_EQ(rec->menuSelection, 2);  // held: one step
  Hold(0);
  Tick();
  Press(BTN_UP);
  EXPECT_EQ(rec->menuSelection, 3);
  Press(BTN_UP | BTN_ACTION);  // 34 matches nothing
  Press(BTN_DOWN | BTN_LEFT);
  EXPECT_EQ(rec->menuSelection, 3);
  EXPECT_EQ(rec->menuState, MENU_RUN);
  EXPECT_EQ(rec->playState, 0);
}

TEST_F(MainMenu, AnEntryStartsItsLevelInTheSameTick) {
  for (int16_t level : {3, 1, 5}) {
    rec->menuState = MENU_RUN;
    rec->playState = 0;
    rec->menuSelection = level;
    Hold(level == 1 ? BTN_JUMP : BTN_ACTION);
    Tick();
    EXPECT_EQ(rec->menuState, 0) << level;
    EXPECT_EQ(rec->playState, PLAY_LOAD) << level;  // play ran its first state in the same tick
    EXPECT_EQ(rec->level, level);
    Hold(0);
    Tick();
  }
}

TEST_F(MainMenu, LeaveTheGamePostsTheQuit) {
  EXPECT_FALSE(QuitPosted());
  rec->menuSelection = MENU_QUIT_ENTRY;
  Hold(BTN_ACTION);
  Tick();
  EXPECT_EQ(rec->menuState, 0);
  EXPECT_EQ(rec->playState, 0);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(MainMenu, IdleForSixteenSecondsShowsTheTable) {
  uint32_t idle = IdleUntilTable();
  EXPECT_GT(idle, 1500u);
  EXPECT_LE(idle, 1700u);
  EXPECT_EQ(rec->hiscoreState, HISCORE_OPEN_TABLE);  // the table's page ran in the same tick
}

TEST_F(MainMenu, OnlyAStepRestartsTheIdleClock) {
  Ticks(250);  // ten seconds
  Press(BTN_LEFT);
  Press(BTN_ACTION | BTN_DOWN);
  EXPECT_LT(IdleUntilTable(), 750u);  // counted from the entry
  StartMenu();
  Ticks(250);
  Press(BTN_DOWN);
  uint32_t idle = IdleUntilTable();
  EXPECT_GT(idle, 1400u);  // counted from the step
}

TEST_F(MainMenu, TheSongGoesOnWhenItAlreadyPlays) {
  MarkReplay();
  StartMenu();
  EXPECT_TRUE(ReplayMarked());
  ScreenPlaySong(5500);
  StartMenu();
  EXPECT_EQ(Song(), 6100);
}

TEST_F(MainMenu, AnEntryOutOfRangeIsShownAsTheFirst) {
  for (int16_t bad : {0, 7, -300, 32767}) {
    rec->menuSelection = bad;
    Tick();
    EXPECT_EQ(rec->menuSelection, 1) << bad;
  }
  rec->menuState = 99;
  Tick();
  EXPECT_EQ(rec->menuState, MENU_ENTER);
}
