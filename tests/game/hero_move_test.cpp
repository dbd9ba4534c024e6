// SPDX-License-Identifier: GPL-3.0-or-later
// The hero's movement in fixture rooms: jumping, falling, ledges, ladders,
// belts and the room's top edge.
#include "tests/game/hero_fixture.h"

// The steps up shrink by one each frame, 5, 4, 3, 2, 1, which makes 15: from 130 to 125, 121, 118,
// 116 and 115. The button stays down throughout, so the single effect also shows that holding it
// does not start a second jump.
TEST_F(HeroRig, JumpRisesFifteenPixelsInFiveFramesThenFallsTwoPerFrame) {
  Enter(50, Stand(25));
  std::vector<int> ys;
  int jumpEffects = 0;
  for (int f = 0; f < 8; f++) {
    Frame(BTN_JUMP);
    ys.push_back(rec->playerY);
    jumpEffects += Played(SFX_JUMP);
  }
  EXPECT_EQ(ys, (std::vector<int>{125, 121, 118, 116, 115, 117, 119, 121}));
  EXPECT_EQ(jumpEffects, 1);
}

// He is placed two pixels higher for each frame of falling, so 20 frames start 40 above the floor
// and 21 start 42. The death is decided on landing and not in the air: after the loop he is level
// with the floor, yet no death kind is set.
TEST_F(HeroRig, AFallOfTwentyOneFramesKillsOnLandingAndTwentyDoNot) {
  for (int falls : {20, 21}) {
    Enter(50, int16_t(Stand(25) - 2 * falls));
    for (int f = 0; f < falls; f++) Frame();
    EXPECT_EQ(rec->fallCount, falls);
    EXPECT_EQ(rec->deathKind, DEATH_NONE);
    Frame();  // lands
    bool dies = falls > FALL_DEADLY;
    EXPECT_EQ(rec->deathKind, dies ? DEATH_FALL : DEATH_NONE) << falls;
    EXPECT_EQ(rec->playState, dies ? PLAY_DYING : PLAY_RUN) << falls;
    EXPECT_EQ(Played(SFX_FALL_DEATH), dies) << falls;
    if (!dies) {
      EXPECT_EQ(rec->playerY, Stand(25));
    }
  }
}

// A ladder caught in a long fall holds him as a pole or a rope does: he
// climbs down it and steps off at the bottom alive.
TEST_F(HeroRig, ALadderCaughtInALongFallEndsTheFall) {
  for (int r = 20; r < 25; r++) Put(10, r, "[]");
  // At x 45 he covers columns 9 and 10, so only his right half is over the ladder. The 60 extra
  // pixels take 30 frames at two a frame, more than FALL_DEADLY, before he comes near its top.
  Enter(45, int16_t(Stand(19) - 60));  // his right half falls past the ladder's top
  int caughtAfter = 0;
  for (int f = 0; f < 120 && rec->playState == PLAY_RUN; f++) {
    Frame(BTN_DOWN);
    // Stored as f + 1 so that 0 can mean not caught yet.
    if (caughtAfter == 0 && rec->climbKind == CLIMB_LADDER) caughtAfter = f + 1;
  }
  EXPECT_GT(caughtAfter, FALL_DEADLY);
  EXPECT_EQ(rec->deathKind, DEATH_NONE);
  EXPECT_EQ(rec->playState, PLAY_RUN);
  EXPECT_EQ(rec->climbKind, CLIMB_NONE);
  EXPECT_EQ(rec->fallCount, 0);
  // Catching the ladder also lines him up with it: he fell at x 45 and ends at 50, the left edge
  // of column 10.
  EXPECT_EQ(rec->playerX, 50);
  EXPECT_EQ(rec->playerY, Stand(25));
}

TEST_F(HeroRig, OnlyTheCellUnderHisRightHalfHoldsHimUp) {
  struct Case {
    int ledgeColumn;
    int16_t yAfter;
  } cases[] = {{10, int16_t(Stand(15) + 2)}, {11, Stand(15)}};  // he stands at x 50: columns 10 and 11
  for (const Case& c : cases) {
    // Clears the whole map, the floor included, so that the ledge of the previous case cannot hold
    // him.
    map.assign(kRows, std::string(kColumns, '.'));
    Put(c.ledgeColumn, 15, "A");
    Enter(50, Stand(15));
    Frame();
    EXPECT_EQ(rec->playerY, c.yAfter) << c.ledgeColumn;
  }
}

// The same wall gives different results by facing: facing right he takes the first jump step, 130
// to 125; facing left he stays at 130. A check that ignored the facing would fail one of the two
// passes.
TEST_F(HeroRig, FacingLeftAWallRightOfHisRightHalfStopsTheJump) {
  Put(12, 23, "A");  // one cell right of his right half (columns 10, 11), in his middle row
  for (int16_t facing : {HERO_FACING_RIGHT, HERO_FACING_LEFT}) {
    Enter(50, Stand(25));
    rec->playerFacing = facing;
    Frame(BTN_JUMP);
    EXPECT_EQ(rec->playerY, facing == HERO_FACING_LEFT ? Stand(25) : Stand(25) - 5) << facing;
  }
}

// Up alone takes hold of the ladder and climbs one pixel. With right added the walk wins: he moves
// two pixels, 50 to 52, keeps his height and takes no hold.
TEST_F(HeroRig, UpAndRightOnALadderWithItsRightHalfBesideHimWalksInsteadOfClimbing) {
  for (int r = 15; r < 25; r++) Put(10, r, "[]");
  Enter(50, Stand(25));
  Frame(BTN_UP);
  EXPECT_EQ(rec->climbKind, CLIMB_LADDER);
  EXPECT_EQ(rec->playerY, Stand(25) - 1);
  EXPECT_EQ(rec->playerX, 50);
  Enter(50, Stand(25));
  // Keeps a hold from the first half from counting, so that CLIMB_NONE below is the result of this
  // frame.
  rec->climbKind = CLIMB_NONE;
  Frame(BTN_UP | BTN_RIGHT);
  EXPECT_EQ(rec->climbKind, CLIMB_NONE);
  EXPECT_EQ(rec->playerY, Stand(25));
  EXPECT_EQ(rec->playerX, 52);
}

// The ladder starts at column 11, x 55, and he stands at 50, so Up shifts him 5 pixels to line up
// before it climbs. The shift comes before the check for room overhead and is not undone: in the
// blocked half he ends at 55 but has neither risen nor taken hold.
TEST_F(HeroRig, ALadderHalfAHeroToTheRightSideStepsHimFivePixelsEvenWhenTheClimbIsBlocked) {
  for (int r = 15; r < 25; r++) Put(11, r, "[]");
  Enter(50, Stand(25));
  Frame(BTN_UP);
  EXPECT_EQ(rec->playerX, 55);
  EXPECT_EQ(rec->playerY, Stand(25) - 1);
  EXPECT_EQ(rec->climbKind, CLIMB_LADDER);
  Put(11, 22, "A");  // over his head once he stands on the ladder
  Enter(50, Stand(25));
  rec->climbKind = CLIMB_NONE;
  Frame(BTN_UP);
  EXPECT_EQ(rec->playerX, 55);
  EXPECT_EQ(rec->playerY, Stand(25));
  EXPECT_EQ(rec->climbKind, CLIMB_NONE);
}

// The belt moves him one pixel a frame. From 54 to 55 his left half passes from column 10 to 11
// and his right half to 12, which makes column 13 the cell ahead. The highest cell value that
// stops him is 220; 221 and a ladder half let him through.
TEST_F(HeroRig, TheRightBeltNeverCarriesHimIntoWallsUpTo220AndTheLeftBeltHasNoTest) {
  Put(8, 25, ">>>>>");
  struct Case {
    const char* wall;
    int16_t x;
  } cases[] = {{".", 55}, {"A", 54}, {"P", 54}, {"Q", 55}, {"[", 55}};
  for (const Case& c : cases) {
    Put(13, 24, c.wall);  // ahead of him once carried into the next column
    Enter(54, Stand(25), "  extra P=220 Q=221\n");
    Frame();
    EXPECT_EQ(rec->playerX, c.x) << c.wall;
  }
  // Turns the belt row back into plain floor before the left belt is laid, and the wall at column
  // 9 then fails to stop him: 50 becomes 49.
  map[25] = std::string(kColumns, 'A');
  Put(8, 25, "<<<<<");
  Put(9, 24, "A");
  Enter(50, Stand(25));
  Frame();
  EXPECT_EQ(rec->playerX, 49);
}

// The same jump is made in two rows of the level. In row 0 there is no room above, so he is held
// at ROOM_EDGE_TOP; from row 1 he goes up into row 0 and arrives at y 130, the height of standing
// on row 25.
TEST_F(HeroRig, TheTopEdgeOfTheLevelHoldsAJumpBelowTheBarWhereOneRowDownItIsLeft) {
  Put(0, 4, std::string(kColumns, 'A'));
  for (int row : {0, 1}) {
    Enter(50, Stand(4), "", 0, row);
    // Holds the smallest y, which is the highest point of the jump.
    int16_t lowest = rec->playerY;
    for (int f = 0; f < 5 && rec->playState == PLAY_RUN; f++) {
      Frame(BTN_JUMP);
      if (rec->playerY < lowest) lowest = rec->playerY;
    }
    if (row == 0) {
      EXPECT_GE(lowest, ROOM_EDGE_TOP);
      EXPECT_EQ(rec->playState, PLAY_RUN);
    } else {
      EXPECT_EQ(rec->playState, PLAY_ENTER_ROOM);
      EXPECT_EQ(rec->roomRow, 0);
      EXPECT_EQ(rec->playerY, 130);
    }
  }
}

TEST_F(HeroRig, LeavingThroughTheExitCompletesTheLevelWithAWipe) {
  struct Case {
    int column;
    const char* statements;
    int16_t state;
  } cases[] = {{0, "", PLAY_ENTER_ROOM}, {4, "  exit right\n", PLAY_COMPLETE}};
  for (const Case& c : cases) {
    Enter(146, Stand(25), c.statements, c.column, 0);
    // A value other than 0, so that the check below shows completing the level resets it.
    rec->animTick = 5;
    // Two steps of two pixels take him from 146 to the right edge at 150, and he appears at x 2 of
    // the next column. The column goes up even when the exit completes the level.
    Frame(BTN_RIGHT);
    Frame(BTN_RIGHT);
    EXPECT_EQ(rec->roomColumn, c.column + 1);
    EXPECT_EQ(rec->playerX, 2);
    EXPECT_EQ(rec->playState, c.state);
    EXPECT_EQ(rec->rowWipeActive, c.state == PLAY_COMPLETE ? 1 : 0);
    if (c.state == PLAY_COMPLETE) {
      EXPECT_EQ(rec->animTick, 0);
    }
  }
}
