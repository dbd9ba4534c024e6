// SPDX-License-Identifier: GPL-3.0-or-later
// The play page tick by tick over fixture levels: pausing, the pause menu
// with its volumes and dialogs, the overlays, game over, the level intro
// and completion screens, and records from elsewhere.
#include <string>
#include <vector>

#include "tests/game/room_fixture.h"

using namespace room_test;

namespace {

constexpr uint8_t kIcon = 100;        // level-map icon frame f: kIcon + f
constexpr uint8_t kMute = 120;        // the volume-0 mark
constexpr uint8_t kBar = 121;         // volume bars: kBar + i
constexpr uint8_t kFallen = 130;      // the game-over picture
constexpr uint32_t kSecond = 100;     // hundredths

// Level 1's start room (2, 0) with a floor under the hero's start (75, 45),
// and a room to its right.
std::vector<Room> StartRooms(const std::vector<std::string>& record = {}) {
  Room start{2, 0, {}, {"background 1"}};
  start.map.assign(9, "");
  start.map[8] = std::string(32, 'A');
  for (const std::string& line : record) start.record.push_back(line);
  Room right{3, 0, start.map, {"background 2"}};
  return {start, right};
}

class PlayScreen : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    Provide(1660, Frames(6, 7, 6, kIcon));
    Provide(1801, Frames(15, 1, 17, kMute));
    const int heights[4] = {5, 8, 11, 15};
    for (int i = 0; i < 4; i++) Provide(ResourceId(1802 + i), Frames(4, 1, heights[i], uint8_t(kBar + i)));
    Provide(1055, Frames(86, 1, 65, kFallen));
    // a real song, so that the music can be seen to stop and start
    const ResPack builtin = ResBuiltinPack();
    std::vector<PackEntry> entries;
    ASSERT_TRUE(PackRead(std::vector<uint8_t>(builtin.data, builtin.data + builtin.size), &entries));
    for (PackEntry& e : entries) {
      if ((e.id >= 5000 && e.id < 7000) || e.id == 1085 || e.id == 1090) Provide(e.id, e.bytes);
    }
    SetTime(1000 * kSecond);
  }

  // The level loaded and its intro acknowledged: play runs in the start room.
  void Play(int level = 1, const std::vector<Room>& rooms = StartRooms()) {
    Start(level, rooms);
    ASSERT_EQ(rec->playState, PLAY_INTRO);
    rec->score = 40;
    rec->levelStartScore = 40;
    rec->lives = 5;
    Tick(BTN_ACTION);
    ASSERT_EQ(rec->playState, PLAY_ENTER_ROOM);
    Tick();
    ASSERT_EQ(rec->playState, PLAY_RUN);
  }

  // One tick of the play page with these buttons and the stylus.
  void Tick(uint32_t buttons = 0, bool stylus = false) {
    rec->buttonsPrev = rec->buttonsNow;
    rec->buttonsNow = buttons;
    rec->stylusDown = stylus ? 1 : 0;
    PlayScreenTick();
  }
  // A button pressed for one tick and let go for the next.
  void Press(uint32_t button) {
    Tick(button);
    Tick();
  }
  // From play to the open pause menu.
  void OpenMenu() {
    Press(BTN_MENU);
    ASSERT_EQ(rec->playState, PLAY_MENU);
    for (int i = 0; i < 6; i++) Tick();
  }
  // The pause menu's entry selected by pressing DOWN.
  void Select(int16_t entry) {
    for (int i = 0; i < PAUSE_ENTRIES && rec->menuSelection != entry; i++) Press(BTN_DOWN);
    ASSERT_EQ(rec->menuSelection, entry);
  }
  void AdvanceTime(uint32_t hundredths) { SetTime(now += hundredths); }
  // The clock, and no button or stylus held (the pause menu's resume polls them).
  void SetTime(uint32_t hundredths) {
    sClock = hundredths;
    backend = PlatformBackend{};
    backend.clock100ns = [] { return uint64_t(sClock) * 100000u; };
    backend.keyHeld = [](uint8_t) { return false; };
    backend.removeMessages = [](bool (*)(uint16_t), int) { return 0; };
    PlatSelect(&backend);
  }
  static inline uint32_t sClock = 0;
  PlatformBackend backend{};

  // The level's tallies, as the completion screen counts them.
  void Tallies(int16_t treasures, int16_t rooms, int16_t secrets, int16_t kills) {
    rec->treasureCount = treasures;
    rec->roomCount = rooms;
    rec->secretCount = secrets;
    rec->killCount = kills;
  }

  bool MusicRuns() { return ModRecord()->musicRunning != 0; }

  // True when the frame at (x, y) shows every inked pixel of text as DrawBigText draws it there.
  bool ShowsBigText(const char* text, int16_t x, int16_t y) {
    const int w = DrawBigTextWidth(text), h = 14;
    std::vector<uint8_t> shown;
    for (int j = 0; j < h; j++) {
      for (int i = 0; i < w; i++) shown.push_back(At(x + i, y + j));
    }
    DrawClearRect(x, y, GameLink()->screenPixels, int16_t(w), int16_t(h));
    DrawBigText(text, GameLink()->screenPixels, x, y);
    bool same = true, inked = false;
    for (int j = 0; j < h; j++) {
      for (int i = 0; i < w; i++) {
        uint8_t ink = At(x + i, y + j);
        inked = inked || ink != 0;
        same = same && (ink == 0 || shown[size_t(j * w + i)] == ink);
      }
    }
    return same && inked;
  }

  uint32_t now = 1000 * kSecond;
};

TEST_F(PlayScreen, TheStylusPausesWithNoButtonAndAHeldMenuButtonPausesOnce) {
  Play();
  Tick(0, true);
  EXPECT_EQ(rec->playState, PLAY_PAUSE);
  EXPECT_EQ(rec->overlayOpen, 0);
  Tick();
  EXPECT_EQ(rec->playState, PLAY_MENU);
  for (int i = 0; i < 6; i++) Tick();
  Press(BTN_ACTION);  // RESUME
  ASSERT_EQ(rec->playState, PLAY_RUN);

  Tick(BTN_MENU);
  EXPECT_EQ(rec->playState, PLAY_PAUSE);
  Tick(BTN_MENU);
  for (int i = 0; i < 6; i++) Tick(BTN_MENU);
  Tick(BTN_ACTION);  // RESUME, with MENU let go
  ASSERT_EQ(rec->playState, PLAY_RUN);
  rec->buttonsNow = BTN_MENU;  // held on from before
  for (int i = 0; i < 5; i++) {
    Tick(BTN_MENU);
    EXPECT_EQ(rec->playState, PLAY_RUN) << i;
  }
  Tick(BTN_MENU | BTN_RIGHT);  // not the menu button alone
  Tick(BTN_MENU | BTN_LEFT);
  EXPECT_EQ(rec->playState, PLAY_RUN);
}

TEST_F(PlayScreen, TheMenuOpensInSixFramesWithResumeSelectedAndTheMusicStopped) {
  Play();
  ASSERT_TRUE(MusicRuns());
  rec->menuSelection = 4;
  rec->dialog = DIALOG_QUIT;
  Tick(BTN_MENU);
  Tick();
  EXPECT_EQ(rec->playState, PLAY_MENU);
  EXPECT_FALSE(MusicRuns());
  for (int frame = 1; frame <= 6; frame++) {
    EXPECT_LT(rec->overlayOpen, PAUSE_OPEN) << frame;
    Tick();
  }
  EXPECT_GE(rec->overlayOpen, PAUSE_OPEN);
  EXPECT_EQ(rec->menuSelection, PAUSE_RESUME);
  EXPECT_EQ(rec->dialog, DIALOG_NONE);
  EXPECT_TRUE(ShowsBigText("RESUME", 32, 70));
  Tick();
  EXPECT_FALSE(MusicRuns());
  Press(BTN_JUMP);
  EXPECT_EQ(rec->playState, PLAY_RUN);
  EXPECT_TRUE(MusicRuns());
  // the frame is back as it was: the bars and the room behind the box
  EXPECT_EQ(At(0, 0), kHudTop);
  EXPECT_EQ(At(80, 155), kHudBottom);
  EXPECT_EQ(At(40, 90), Saved(40, 90));
}

TEST_F(PlayScreen, VolumesCycleInStepsOfSixteenWithTheirBarsAndTheMuteMark) {
  struct Case {
    int16_t volume;
    bool up;
    int16_t next;
  } cases[] = {{0, true, 16}, {16, true, 32}, {48, true, 64}, {64, true, 0},
               {0, false, 64}, {64, false, 48}, {16, false, 0}, {20, true, 20}, {20, false, 20}};
  for (const Case& c : cases) EXPECT_EQ(PlayVolumeStep(c.volume, c.up), c.next) << c.volume << " " << c.up;

  Play();
  OpenMenu();
  Select(PAUSE_MUSIC);
  ASSERT_EQ(ModGetVolume(), 64);
  const int16_t y = 76;  // MUSIC below the small RESUME
  EXPECT_EQ(At(112, y), kBar);
  EXPECT_EQ(At(124, y + 14), kBar + 3);
  Press(BTN_RIGHT);
  EXPECT_EQ(ModGetVolume(), 0);
  EXPECT_EQ(At(112, y), kMute);
  Press(BTN_LEFT);
  EXPECT_EQ(ModGetVolume(), 64);
  Press(BTN_ACTION);  // MUSIC and SOUND step down on the action button
  EXPECT_EQ(ModGetVolume(), 48);
  EXPECT_EQ(rec->playState, PLAY_MENU);

  Select(PAUSE_SOUND);
  Press(BTN_RIGHT);
  EXPECT_EQ(SfxGetVolume(), 0);
  EXPECT_EQ(At(116, 82), kMute);  // SOUND's mark four pixels further on
  Press(BTN_UP);
  Press(BTN_LEFT);  // on MUSIC again
  EXPECT_EQ(ModGetVolume(), 32);
  EXPECT_EQ(SfxGetVolume(), 0);
}

TEST_F(PlayScreen, RestartYesStartsTheLevelAgainAndNoGoesBackToTheMenu) {
  Play(1, StartRooms({"item 0: treasure 10 at 22,9"}));
  rec->score = 95;
  RoomRecordAt(RoomIndex(2, 0))->items[0].present = 0;  // taken
  OpenMenu();
  Select(PAUSE_RESTART);
  Press(BTN_ACTION);
  EXPECT_EQ(rec->dialog, DIALOG_RESTART);
  EXPECT_EQ(rec->menuSelection, DIALOG_NO);
  Press(BTN_ACTION);  // NO
  EXPECT_EQ(rec->dialog, DIALOG_NONE);
  EXPECT_EQ(rec->menuSelection, PAUSE_RESUME);
  EXPECT_EQ(rec->playState, PLAY_MENU);

  Select(PAUSE_RESTART);
  Press(BTN_JUMP);
  Press(BTN_UP);  // NO wraps up to YES
  EXPECT_EQ(rec->menuSelection, DIALOG_YES);
  Press(BTN_ACTION);
  EXPECT_EQ(rec->score, 40);
  EXPECT_EQ(rec->playState, PLAY_INTRO);  // reloaded at once in the next tick
  EXPECT_EQ(RoomRecordAt(RoomIndex(2, 0))->items[0].present, 1);
  EXPECT_EQ(rec->lives, 5);
}

TEST_F(PlayScreen, TheOtherDialogsLeaveForTheMainMenuOrQuit) {
  Play();
  OpenMenu();
  Select(PAUSE_QUIT);
  Press(BTN_ACTION);
  Press(BTN_DOWN);
  Press(BTN_ACTION);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(rec->playState, PLAY_MENU);  // saved so, play resumes at the next start

  Press(BTN_LEFT);  // any other word: back to the menu
  EXPECT_EQ(rec->dialog, DIALOG_NONE);
  Select(PAUSE_MAIN_MENU);
  Press(BTN_ACTION);
  EXPECT_EQ(rec->dialog, DIALOG_MAIN_MENU);
  Press(BTN_DOWN);
  Press(BTN_ACTION);
  EXPECT_EQ(rec->playState, 0);
  EXPECT_EQ(rec->menuState, 1);
}

TEST_F(PlayScreen, GameOverLeavesAfterSevenSecondsOrAtOnceOnANewPress) {
  Play();
  for (bool press : {false, true}) {
    rec->playState = PLAY_GAME_OVER;
    rec->buttonsNow = BTN_RIGHT;  // held while dying: not a new press
    Tick(BTN_RIGHT);
    EXPECT_EQ(rec->playState, PLAY_GAME_OVER_WAIT);
    EXPECT_EQ(At(35, 53), kFallen);
    EXPECT_EQ(rec->sound.currentModule, 6700);
    AdvanceTime(6 * kSecond);
    Tick(BTN_RIGHT);
    EXPECT_EQ(rec->playState, PLAY_GAME_OVER_WAIT);
    if (press) {
      Tick(BTN_ACTION);
    } else {
      AdvanceTime(kSecond);
      Tick(BTN_RIGHT);
    }
    EXPECT_EQ(rec->playState, 0) << press;
    EXPECT_EQ(rec->hiscoreState, 1) << press;
    rec->hiscoreState = 0;
  }
}

TEST_F(PlayScreen, TheCompletionBonusIsGivenOnceAcrossARestartOfTheProgram) {
  Play();
  rec->score = 100;
  rec->lives = 3;
  Tallies(19, 25, 1, 12);
  EXPECT_EQ(LevelBonus(19, 25, 1, 12), 202);
  rec->playState = PLAY_COMPLETE;
  Tick();
  EXPECT_EQ(rec->score, 302);
  EXPECT_EQ(rec->lives, 4);
  EXPECT_EQ(rec->completePhase, COMPLETE_SHOWN);
  EXPECT_TRUE(ShowsBigText("19", 100, 52));
  EXPECT_TRUE(ShowsBigText("302", 93, 136));
  Tick();
  Tick();
  EXPECT_EQ(rec->score, 302);

  // the program restarted during the screen: drawn again, no second bonus
  DrawClearScreen();
  GameEnter();
  EXPECT_EQ(rec->completePhase, COMPLETE_RESUMED);
  Tick();
  EXPECT_EQ(rec->score, 302);
  EXPECT_EQ(rec->lives, 4);
  EXPECT_TRUE(ShowsBigText("19", 100, 52));
  EXPECT_EQ(At(150, 115), BackgroundMark(2));  // level 1's backdrop 1110
  Tick(BTN_JUMP);
  EXPECT_EQ(rec->playState, PLAY_LOAD);
  EXPECT_EQ(rec->level, 2);
}

// After the last level no room entry caps the score before the hiscore table.
TEST_F(PlayScreen, TheCompletionBonusStopsAtTheHighestScoreShown) {
  Play();
  rec->score = 9900;
  Tallies(19, 25, 1, 99);
  rec->playState = PLAY_COMPLETE;
  Tick();
  EXPECT_EQ(rec->score, 9999);
  // the widest numbers end a column or two past the frame: nothing is left
  // in the border beside it
  int left = 0;
  for (int y = 0; y < 160; y++) {
    for (int x = 160; x < 176; x++) left += At(x, y) != 0 ? 1 : 0;
  }
  EXPECT_EQ(left, 0) << "pixels drawn in the border right of the frame";
  EXPECT_TRUE(ShowsBigText("999", 93, 136));
}

// Each tally's number stands clear of its label's colon: the columns just
// left of the number show only the backdrop.
TEST_F(PlayScreen, TheTallyNumbersStandClearOfTheirColons) {
  Play();
  Tallies(0, 0, 0, 0);
  rec->playState = PLAY_COMPLETE;
  Tick();
  struct Line {
    int y, numberX;
  } lines[] = {{52, 100}, {66, 110}, {80, 120}, {94, 128}, {122, 88}, {136, 93}};
  for (const Line& l : lines) {
    int clear = 0;
    for (int x = l.numberX - 1; x >= 0; x--, clear++) {
      bool backdrop = true;
      for (int y = l.y; y < l.y + 14; y++) backdrop = backdrop && At(x, y) == BackgroundMark(2);
      if (!backdrop) break;
    }
    EXPECT_GE(clear, 3) << "the tally at y " << l.y;
  }
}

TEST_F(PlayScreen, EachLevelScreenHasItsBackdropAndLevelThreeTwo) {
  struct Case {
    int level;
    uint8_t intro, complete;  // marks of backgrounds 1100 + 10 (b - 1)
  } cases[] = {{1, BackgroundMark(2), BackgroundMark(2)}, {3, BackgroundMark(5), BackgroundMark(4)},
               {5, BackgroundMark(8), BackgroundMark(8)}};
  Start(1, StartRooms());
  for (const Case& c : cases) {
    rec->level = int16_t(c.level);
    rec->playState = PLAY_LOAD;
    Tick();
    ASSERT_EQ(rec->playState, PLAY_INTRO);
    Tick();
    EXPECT_EQ(At(3, 60), c.intro) << c.level;
    EXPECT_TRUE(ShowsBigText("ENTERING", 20, 59));
    rec->playState = PLAY_COMPLETE;
    Tick();
    EXPECT_EQ(At(150, 115), c.complete) << c.level;
  }
}

TEST_F(PlayScreen, TheLevelMapOfLevelFourLiesInThreeStripsWithTheHeroRoomAmongThem) {
  const int16_t columns[] = {0, 4, 5, 9, 10, 14};
  for (int16_t column : columns) {
    int16_t x = 0, y = 0;
    PlayMapPlace(4, column, 2, &x, &y);
    int16_t ex = column < 5 ? int16_t(20 + 7 * column) : column < 10 ? int16_t(7 * column - 15) : int16_t(7 * column - 8);
    int16_t ey = column < 5 ? int16_t(74) : column < 10 ? int16_t(116) : int16_t(95);
    EXPECT_EQ(x, ex) << column;
    EXPECT_EQ(y, ey) << column;
  }
  int16_t x = 0, y = 0;
  PlayMapPlace(3, 9, 2, &x, &y);
  EXPECT_EQ(x, 83);
  EXPECT_EQ(y, 74);

  Start(4, {Room{0, 4, {std::string(32, 'A')}, {"background 1", "exit down"}},
            Room{12, 1, {std::string(32, 'A')}, {"background 1", "dark", "enemy 0: kind 3 left at 5,10"}}});
  rec->roomColumn = 12;
  rec->roomRow = 1;
  rec->playState = PLAY_OVERLAY;
  rec->overlayContent = OVERLAY_LEVEL_MAP;
  rec->overlayOpen = 0;
  rec->overlayFrame = 0;
  for (int i = 0; i < 9; i++) Tick();
  EXPECT_EQ(rec->overlayOpen, 54);
  // a plain room, the exit room with no EXIT icon, the dark room with an enemy
  EXPECT_EQ(At(20 + 7 * 1, 60 + 7 * 0), kIcon);
  EXPECT_EQ(At(20, 60 + 7 * 4), kIcon);
  Tick();
  EXPECT_EQ(rec->overlayFrame, 2);
  EXPECT_EQ(At(7 * 12 - 8, 81 + 7 * 1), kIcon + 6);  // blinking on the strip
  for (int i = 0; i < 40 && rec->overlayFrame != 20; i++) Tick();
  EXPECT_EQ(At(7 * 12 - 8, 81 + 7 * 1), kIcon + 3);  // dark over enemy
  EXPECT_EQ(At(7 * 5 - 15, 102), kIcon);             // column 5 at the foot
  Tick(BTN_ACTION);
  EXPECT_EQ(rec->playState, PLAY_RUN);
}

TEST_F(PlayScreen, APalmMessageShowsItsLinesAndClosesOnAPress) {
  std::string text;
  for (int m = 0; m < 62; m++) {
    char head[16];
    std::snprintf(head, sizeof head, "//%02d//\r\n", m);
    text += head;
    for (int i = 0; i < 14; i++) text += std::string(i == 0 ? "HELLO" : "") + std::string(i == 0 ? 26 : 31, ' ') + "$\r\n";
  }
  text += "//EOF//";
  Provide(2100, std::vector<uint8_t>(text.begin(), text.end()));
  Play();
  rec->playState = PLAY_OVERLAY;
  rec->overlayContent = 61;
  rec->overlayOpen = 0;
  for (int i = 0; i < 9; i++) Tick();
  EXPECT_EQ(rec->overlayOpen, OVERLAY_DRAWN);
  EXPECT_EQ(At(0, 150), kHudBottom);
  Tick(BTN_RIGHT);
  EXPECT_EQ(rec->playState, PLAY_RUN);
  EXPECT_EQ(At(60, 60), Saved(60, 60));
}

TEST_F(PlayScreen, WordsOutOfRangeLeadToASoundState) {
  // a palm number outside the text, a dialog and a selection of no meaning
  Play();
  rec->playState = PLAY_OVERLAY;
  rec->overlayContent = 300;
  Tick();
  EXPECT_EQ(rec->playState, PLAY_RUN);
  OpenMenu();
  rec->dialog = 42;
  rec->menuSelection = 900;
  Tick();
  EXPECT_EQ(rec->dialog, DIALOG_NONE);
  EXPECT_EQ(rec->menuSelection, PAUSE_RESUME);

  struct Case {
    int16_t playState, level, width;
    int16_t expectPlay, expectMenu;
  } cases[] = {
      {PLAY_RESUME_ROOM, 9, 5, 0, 1},             // no such level: the main menu
      {PLAY_RESUME_DYING, 0, 5, 0, 1},
      {PLAY_LOAD, -3, 5, 0, 1},
      {PLAY_COMPLETE, 17, 5, 0, 1},
      {PLAY_RESUME_ROOM, 1, 7, PLAY_INTRO, 0},    // a grid not the level's: its start
      {PLAY_RESUME_ROOM, 1, 5, PLAY_ENTER_ROOM, 0},
      {PLAY_LOAD, 6, 5, PLAY_INTRO, 0},           // after the last level: the ending next
      {333, 1, 5, 333, 0},                        // no state: nothing
  };
  for (const Case& c : cases) {
    rec->playState = c.playState;
    rec->level = c.level;
    rec->levelWidth = c.width;
    rec->levelHeight = 5;
    rec->menuState = 0;
    rec->endingState = 0;
    rec->score = 90;
    rec->levelStartScore = 30;
    Tick();
    EXPECT_EQ(rec->playState, c.expectPlay) << c.playState << " " << c.level;
    EXPECT_EQ(rec->menuState, c.expectMenu) << c.playState << " " << c.level;
    EXPECT_EQ(rec->score, c.width == 7 ? 30 : 90) << c.playState;
  }
  rec->playState = PLAY_RESUME_ROOM;  // a song number outside the cycle
  rec->songIndex = 77;
  Tick();
  EXPECT_EQ(rec->playState, PLAY_ENTER_ROOM);
  EXPECT_EQ(rec->songIndex, 0);
  rec->playState = PLAY_INTRO;
  rec->level = 6;
  Tick();
  EXPECT_EQ(rec->playState, 0);
  EXPECT_EQ(rec->endingState, 1);

  // a room outside the grid, a death of no kind with its checkpoint outside
  rec->level = 1;
  rec->levelWidth = rec->levelHeight = 5;
  struct Resume {
    int16_t playState, deathKind, column, row;
  } resumes[] = {{PLAY_RESUME_ROOM, DEATH_NONE, 99, -4}, {PLAY_RESUME_DYING, 9, 40, 40}};
  for (const Resume& r : resumes) {
    rec->playState = r.playState;
    rec->deathKind = r.deathKind;
    rec->roomColumn = rec->checkpointColumn = r.column;
    rec->roomRow = rec->checkpointRow = r.row;
    rec->lives = 3;
    for (int i = 0; i < 4 && rec->playState != PLAY_RUN; i++) Tick();
    EXPECT_EQ(rec->playState, PLAY_RUN) << r.playState;
    EXPECT_GE(RoomIndex(rec->roomColumn, rec->roomRow), 0) << rec->roomColumn << "," << rec->roomRow;
  }
}

}  // namespace
