// SPDX-License-Identifier: GPL-3.0-or-later
// The intro and ending stories: their states, pauses, skips, songs and the
// scripted scenes.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/page_fixture.h"

namespace {
// Plays the intro and ending stories tick by tick on the headless rig and checks what reaches the
// shared record, the screen, the clean copy and the song player. A test first runs ticks until a
// wanted state is reached, then sets input or the scene's time and looks at the next tick. Scene
// time is the clock minus popupStart, so moving that stamp back jumps to a moment without playing
// up to it. The ending tests clear the intro state before they start, and the last test compares
// the built-in line tables with the story text without running a page.
class Intro : public PageRig {
 protected:
  // Ticks until the intro reaches state, recording each new state on the way.
  bool ReachIntro(int16_t state) {
    return TickUntil([&] { return rec->introState == state; });
  }
  // The scene at time t: the clock moves to the next tick, the stamp is set
  // back by t, and the tick runs.
  void SceneAt(uint32_t t) {
    // The clock has to move before the stamp is computed, so that the tick delivered below sees
    // exactly t elapsed. With a clock smaller than t the unsigned subtraction wraps, and the later
    // difference still comes out as t.
    Advance();
    rec->popupStart = SysGetTime() - t;
    Deliver(EVT_TICK);
  }
  // The text bar's rows hold the bare bar image.
  bool BarEmpty() {
    const CatalogueEntry* bar = CatalogueFind(1050);
    const uint8_t* image = static_cast<const uint8_t*>(links->imageTable[bar->slot]);
    // The bar covers rows 150 to 159 over the full width. Screen pixel (3, 152) is compared with
    // image byte 2 * 160 + 3 = 323, and one differing pixel counts as text.
    for (int y = 0; y < 10; y++) {
      for (int x = 0; x < 160; x++) {
        if (At(x, 150 + y) != image[y * 160 + x]) return false;
      }
    }
    return true;
  }
};
}  // namespace

TEST_F(Intro, RunsItsStatesInOrderAndEndsOnTheMenu) {
  // The list starts with the current state, while a song is noted at each change, so songs[i]
  // belongs to states[i + 1]: 13 states give 12 songs.
  std::vector<int16_t> states{rec->introState};
  std::vector<uint16_t> songs;
  std::string wipes;  // 'c' or 'r' for each wipe that starts
  bool wiping = false;
  // The limit of 20 ends the loop if the states go round in a circle; the comparison below then
  // fails.
  while (rec->introState != 0 && states.size() < 20) {
    Tick();
    bool now = rec->columnWipeActive != 0 || rec->rowWipeActive != 0;
    // A letter is added on the tick where a wipe begins after a tick without one. A wipe lasting
    // many ticks gives one letter, and so do two that follow without a gap.
    if (now && !wiping) wipes += rec->columnWipeActive != 0 ? 'c' : 'r';
    wiping = now;
    if (rec->introState != states.back()) {
      states.push_back(rec->introState);
      songs.push_back(Song());
    }
  }
  std::vector<int16_t> expected{1, 2, 3, 10, 11, 12, 20, 21, 22, 4, 5, 6, 0};
  EXPECT_EQ(states, expected);
  ASSERT_EQ(songs.size(), 12u);
  EXPECT_EQ(songs[0], 6800);  // over the first picture
  EXPECT_EQ(songs[3], 6100);  // from the second on
  EXPECT_EQ(songs[11], 6100);
  // four pictures, then the wipe out, which the menu entered in the same tick takes over
  EXPECT_EQ(wipes, "crcrr");
  EXPECT_EQ(rec->menuState, MENU_STAMP);
  EXPECT_EQ(rec->rowWipeActive, 1);
}

TEST_F(Intro, EachPictureIsWholeOnTheScreenWhenItsPauseBegins) {
  struct Case {
    int16_t pause;
    ResourceId picture;
  } cases[] = {{INTRO_FIRST_STAMP, 1020}, {INTRO_SECOND_STAMP, 1790}, {INTRO_THIRD_STAMP, 1900},
               {INTRO_SCENE_STAMP, 1025}};
  // The cases stand in story order because the intro is not restarted between them; each search
  // goes on from the previous pause.
  for (const Case& c : cases) {
    ASSERT_TRUE(ReachIntro(c.pause)) << c.pause;
    // Waiting for both flags to clear keeps the comparison from catching a half-wiped frame.
    ASSERT_TRUE(TickUntil([&] { return rec->rowWipeActive == 0 && rec->columnWipeActive == 0; }));
    EXPECT_EQ(Frame(), Picture(c.picture)) << c.picture;
    EXPECT_EQ(Clean(), Picture(c.picture)) << c.picture;
  }
}

TEST_F(Intro, SkipsLeaveForTheMenuAndOnlyTheFirstStartsTheSong) {
  struct Case {
    int16_t at;
    bool songStarts;
    bool tap;  // the stylus instead of a button
  } cases[] = {{INTRO_FIRST_PAUSE, true, false}, {INTRO_SECOND_PAUSE, false, false}, {INTRO_THIRD_PAUSE, false, true},
               {INTRO_SCENE, false, false}, {INTRO_SCENE, false, true}};
  for (const Case& c : cases) {
    // Input left over from the previous case would skip the restarted intro before it reached the
    // wanted state.
    Hold(0);
    Touch(false);
    rec->introState = INTRO_FIRST_PICTURE;
    // Cleared so that the menu state seen after the skip comes from this case.
    rec->menuState = 0;
    ASSERT_TRUE(ReachIntro(c.at)) << c.at;
    Tick();  // a tick without a skip stays
    EXPECT_EQ(rec->introState, c.at);
    // The song number alone cannot show a restart, since 6100 already plays from the second
    // picture on. A mark that survives the skip means the song went on undisturbed.
    MarkReplay();
    if (c.tap) Touch(true);
    else Hold(BTN_KEY3);
    Tick();
    EXPECT_EQ(rec->introState, 0) << c.at;
    EXPECT_EQ(rec->menuState, MENU_STAMP) << c.at;  // entered in the same tick
    EXPECT_EQ(Song(), 6100) << c.at;
    EXPECT_EQ(ReplayMarked(), !c.songStarts) << c.at;
  }
}

TEST_F(Intro, AButtonHeldFromTheStartSkipsAfterTheFirstWipe) {
  // The button is down before the first tick, so the skip must come from its being held and not
  // from a fresh press.
  Hold(BTN_ACTION);
  ASSERT_TRUE(TickUntil([&] { return rec->introState == 0; }, 200));
  EXPECT_EQ(rec->menuState, MENU_STAMP);
  EXPECT_EQ(Song(), 6100);
  EXPECT_LT(PlatHeadlessTick(), 16u);  // picture, ten wipe frames, stamp, skip
}

TEST_F(Intro, TheSceneEndsAfter8300Hundredths) {
  ASSERT_TRUE(ReachIntro(INTRO_SCENE));
  // The limit itself still belongs to the scene. This time must be tried first, because one
  // hundredth more leaves the scene for good.
  SceneAt(8300);
  EXPECT_EQ(rec->introState, INTRO_SCENE);
  SceneAt(8301);
  EXPECT_EQ(rec->introState, 0);
  EXPECT_EQ(rec->menuState, MENU_STAMP);
}

TEST_F(Intro, ALineShowsStrictlyInsideItsWindow) {
  ASSERT_TRUE(ReachIntro(INTRO_SCENE));
  struct Case {
    uint32_t t;
    bool shown;
  } cases[] = {{300, false}, {301, true}, {599, true}, {600, false}, {650, false}, {701, true}, {8200, false}};
  // With a window of 300 to 600 the line shows at 301 and 599 but at neither bound. 650 falls in a
  // gap between lines, and at 701 the next one is up.
  for (const Case& c : cases) {
    SceneAt(c.t);
    EXPECT_EQ(!BarEmpty(), c.shown) << c.t;
  }
}

TEST_F(Intro, SceneActorsFollowTheScript) {
  ASSERT_TRUE(ReachIntro(INTRO_SCENE));
  struct Case {
    uint32_t t;
    int16_t heroX, villainX, villainY;
  } cases[] = {
      {10, 25, 0, 101},     {1501, 25, 0, 101},   {1700, 25, 100, 101}, {1999, 25, 110, 101},
      {2150, 25, 130, 62},  {2301, 25, 130, 62},  {2499, 25, 40, 62},   {6001, 25, 40, 62},
      {6449, 25, 130, 62},  {6500, 25, 130, 62},  {6501, 25, 130, 62},  {6600, 75, 130, 62},
      {6730, 140, 130, 62}, {6849, 140, 130, 62},
  };
  for (const Case& c : cases) {
    // One tick runs per case, yet the hero goes from 25 at 6501 to 75 at 6600: positions follow
    // from the scene time, not from the number of ticks played.
    SceneAt(c.t);
    EXPECT_EQ(rec->playerX, c.heroX) << c.t;
    EXPECT_EQ(rec->villainX, c.villainX) << c.t;
    EXPECT_EQ(rec->villainY, c.villainY) << c.t;
  }
  // gone: from 6850 the hero's square holds the picture again
  SceneAt(6900);
  const std::vector<uint8_t> picture = Picture(1025);
  // The square is 10 by 15 pixels at x 140, where the hero stood last, so a figure left
  // undrawn-over would show as a mismatch.
  for (int y = 78; y < 93; y++) {
    for (int x = 140; x < 150; x++) ASSERT_EQ(At(x, y), picture[y * 160 + x]) << x << "," << y;
  }
}

TEST_F(Intro, AWordOfNoStateStartsTheIntroAfresh) {
  rec->introState = 777;
  Tick();
  EXPECT_EQ(rec->introState, INTRO_FIRST_PICTURE);
  ASSERT_TRUE(ReachIntro(INTRO_FIRST_PAUSE));
}

namespace {
class Ending : public PageRig {
 protected:
  void SetUp() override {
    PageRig::SetUp();
    // With the intro off and the ending open, the first tick of a test runs the ending. The score
    // of 0 keeps the game from qualifying for the table unless a test sets another.
    rec->introState = 0;
    rec->endingState = ENDING_OPEN;
    rec->score = 0;
  }
};
}  // namespace

TEST_F(Ending, AWordOfNoStateShowsTheTableWithoutPlacingAScore) {
  rec->endingState = 5;
  // 9999 would beat the top entry of 5000, so an unchanged first place proves that no score was
  // placed.
  rec->score = 9999;
  Tick();
  EXPECT_EQ(rec->endingState, 0);
  Tick();
  EXPECT_EQ(rec->hiscoreState, HISCORE_OPEN_TABLE);
  EXPECT_EQ(rec->hiscoreScores[0], 5000);
}

TEST_F(Ending, OpensOnTheScenePictureKeepsTheSongAndHandsOverToTheTable) {
  ScreenPlaySong(5300);  // a level's song
  MarkReplay();
  Tick();
  EXPECT_EQ(rec->endingState, ENDING_STAMP);
  EXPECT_EQ(rec->columnWipeActive, 1);
  ASSERT_TRUE(TickUntil([&] { return rec->endingState == ENDING_SCENE; }));
  // the stamp's tick: the screen and cleanBuffer hold the same picture
  EXPECT_EQ(Frame(), Picture(1025));
  EXPECT_EQ(Clean(), Picture(1025));
  // Read once the scene has begun, as this stamp is what its length is measured from.
  uint32_t start = rec->popupStart;
  ASSERT_TRUE(TickUntil([&] { return rec->endingState == 0; }, 2200));
  // The scene leaves on the first tick past 8100, so the clock may run a few hundredths over.
  EXPECT_GT(SysGetTime() - start, 8100u);
  EXPECT_LE(SysGetTime() - start, 8104u);
  EXPECT_EQ(rec->hiscoreState, HISCORE_GAME_OVER);
  EXPECT_EQ(Clean(), Picture(1035));  // the table's background
  EXPECT_EQ(Song(), 5300);
  EXPECT_TRUE(ReplayMarked());
  Tick();  // a score of 0 does not qualify
  EXPECT_EQ(rec->hiscoreState, HISCORE_REQUESTED);
}

TEST(StoryLines, TheScenesShowTheLinesOfTheStoryText) {
  std::ifstream in(QUIB_SOURCE_DIR "/assets/text/story.txt");
  ASSERT_TRUE(in);
  std::vector<StoryLine> introLines, endingLines;
  std::vector<std::string> texts;
  // The entries keep c_str() pointers into these strings. Growing the vector would move short
  // strings and leave the pointers dangling; 64 places are enough for the 19 + 15 lines.
  texts.reserve(64);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string section;
    int start = 0, end = 0;
    fields >> section >> start >> end;
    std::string text;
    std::getline(fields, text);
    // The rest of the line begins with the blank after the end time. Just that one character is
    // dropped, so further leading blanks stay part of the subtitle.
    texts.push_back(text.substr(1));
    StoryLine entry{static_cast<int16_t>(start), static_cast<int16_t>(end), texts.back().c_str()};
    (section == "intro" ? introLines : endingLines).push_back(entry);
  }
  struct Scene {
    const StoryLine* lines;
    int count;
    const std::vector<StoryLine>* source;
  };
  int introCount = 0, endingCount = 0;
  const StoryLine* intro = ScreenIntroLines(&introCount);
  const StoryLine* ending = ScreenEndingLines(&endingCount);
  for (const Scene& s : {Scene{intro, introCount, &introLines}, Scene{ending, endingCount, &endingLines}}) {
    // Stops the test on a length mismatch, before the loop could index past the shorter list.
    ASSERT_EQ(static_cast<size_t>(s.count), s.source->size());
    for (int i = 0; i < s.count; i++) {
      EXPECT_EQ(s.lines[i].start, (*s.source)[i].start) << i;
      EXPECT_EQ(s.lines[i].end, (*s.source)[i].end) << i;
      EXPECT_STREQ(s.lines[i].text, (*s.source)[i].text) << i;
    }
  }
  EXPECT_EQ(introCount, 19);
  EXPECT_EQ(endingCount, 15);
}
