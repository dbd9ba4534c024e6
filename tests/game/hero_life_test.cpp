// SPDX-License-Identifier: GPL-3.0-or-later
// Harm and its limits: hazards and enemies against the protection after a
// spawn, the death animations, respawning, lives and the light given back.
#include "tests/game/hero_fixture.h"

// Each case starts afresh through Enter, which has to bring the health back to 100 and clear the
// death, or the two 99 cases could not follow each other. With protection the three draining
// hazards take nothing, while "%%" and "@@" set a death kind at once and leave the health at 100.
// Without it a drain costs one point a frame, and one bad cell under either half is enough.
TEST_F(HeroRig, ForThreeSecondsAfterASpawnOnlyLavaAndDeepWaterHarm) {
  struct Case {
    const char* cells;  // under his feet row
    bool protect;
    int16_t health;
    int16_t death;
  } cases[] = {
      {"**", true, 100, DEATH_NONE},  {"~~", true, 100, DEATH_NONE},  {"^^", true, 100, DEATH_NONE},
      {"%%", true, 100, DEATH_BURN},  {"@@", true, 100, DEATH_DROWN}, {"*.", false, 99, DEATH_NONE},
      {".~", false, 99, DEATH_NONE},  {"^^", false, 99, DEATH_NONE},  {"..", false, 100, DEATH_NONE},
  };
  for (const Case& c : cases) {
    // Overwrites the same two cells each time, so no hazard of an earlier case stays in the map.
    Put(10, 24, c.cells);
    Enter(50, Stand(25));
    if (c.protect) Protect();
    Frame();
    EXPECT_EQ(rec->health, c.health) << c.cells << " " << c.protect;
    EXPECT_EQ(rec->deathKind, c.death) << c.cells << " " << c.protect;
  }
}

// A drain that empties the health picks the death itself: only "**" burns. "~~" ends as a hit and
// not as DEATH_DROWN, which belongs to "@@" in the test above, though the effect played is
// SFX_DROWNED.
TEST_F(HeroRig, TheLastHealthGoesInFlamesAsABurnAndInWaterOrOnSpikesAsAHit) {
  struct Case {
    const char* cells;
    int16_t death;
    int effect;
  } cases[] = {{"**", DEATH_BURN, SFX_BURN}, {"~~", DEATH_HIT, SFX_DROWNED}, {"^^", DEATH_HIT, SFX_DROWNED}};
  for (const Case& c : cases) {
    Put(10, 24, c.cells);
    Enter(50, Stand(25));
    // Set after Enter, which refills the health. One frame then takes the last point, 1 to 0.
    rec->health = 1;
    Frame();
    EXPECT_EQ(rec->deathKind, c.death) << c.cells;
    EXPECT_TRUE(Played(c.effect)) << c.cells;
    EXPECT_EQ(rec->playState, PLAY_DYING);
  }
}

// The enemy stands in the hero's column, 10 at x 50, so they touch in the first frame. The
// unprotected pass loses 8 points, 100 to 92.
TEST_F(HeroRig, EnemiesDoNoHarmWhileHeIsProtected) {
  for (bool protect : {true, false}) {
    Enter(50, Stand(25), "  enemy 0: kind 15 left at 10,26\n");
    if (protect) Protect();
    Frame();
    EXPECT_EQ(rec->health, protect ? 100 : 92);
  }
}

TEST_F(HeroRig, EachDeathAnimationRunsItsTimeAndThenTheHeroRespawnsAtTheCheckpoint) {
  struct Case {
    int16_t kind;
    int frames;  // PlayerDying calls, 4 hundredths apart, until the respawn
  } cases[] = {{DEATH_HIT, 40}, {DEATH_FALL, 12}, {DEATH_BURN, 20}, {DEATH_DROWN, 10}, {7, 1}};
  for (const Case& c : cases) {
    Enter(50, Stand(25));  // the checkpoint
    // Away from the checkpoint, so that x 50 at the end can come only from the respawn.
    rec->playerX = 90;
    rec->deathKind = c.kind;
    // Drawing a hero who has a death kind is what moves the play state to PLAY_DYING; the loop
    // below depends on it.
    PlayerDraw();
    ASSERT_EQ(rec->playState, PLAY_DYING);
    int frames = 0;
    // The limit of 100 keeps a death that never finishes from hanging the test; the count then
    // fails the check below.
    while (rec->playState == PLAY_DYING && frames < 100) {
      PlatHeadlessAdvanceAudio(kFrameMs);
      PlayerDying();
      frames++;
    }
    EXPECT_EQ(frames, c.frames) << c.kind;
    EXPECT_EQ(rec->playState, PLAY_ENTER_ROOM);
    EXPECT_EQ(rec->playerX, 50);
    EXPECT_EQ(rec->lives, 4);
    EXPECT_EQ(rec->health, 100);
    EXPECT_EQ(rec->deathKind, DEATH_NONE);
  }
}

TEST_F(HeroRig, TheLastLifeEndsTheGameAndTheSecondToLastComesBackWithOne) {
  for (int16_t lives : {1, 2}) {
    Enter(50, Stand(25));
    rec->lives = lives;
    rec->deathKind = DEATH_DROWN;
    // Ten seconds back is longer than the longest animation, 1.6 seconds, so a single call
    // finishes the death.
    rec->deathStart = SysGetTime() - 1000;
    rec->playState = PLAY_DYING;
    PlayerDying();
    EXPECT_EQ(rec->lives, lives - 1);
    // The life is taken first and the count decided on afterwards: 1 becomes 0 and ends the game,
    // 2 becomes 1 and re-enters the room.
    EXPECT_EQ(rec->playState, lives == 1 ? PLAY_GAME_OVER : PLAY_ENTER_ROOM);
  }
}

TEST_F(HeroRig, ADeathInADarkRoomGivesItsRoomOfLightBack) {
  for (bool dark : {false, true}) {
    rec->lightKind = LIGHT_TORCH;
    rec->lightRooms = 3;
    Enter(50, Stand(25), dark ? "  dark\n" : "");
    // Read after Enter, so that whatever entering the room does to the count is not mistaken for
    // the light given back by the death.
    int16_t before = rec->lightRooms;
    rec->deathKind = DEATH_DROWN;
    rec->deathStart = SysGetTime() - 1000;
    PlayerDying();
    EXPECT_EQ(rec->lightRooms, dark ? before + 1 : before);
  }
}

TEST_F(HeroRig, TheHeroBlinksForFourSecondsAfterASpawn) {
  Enter(50, Stand(25));
  Protect();
  // The start value sets the phase of the blink: from 1 the first frame hides him and the second
  // shows him. From 0 the expected pattern would be reversed.
  rec->playerVisible = 1;  // as the level intro leaves it
  std::vector<bool> shown;
  for (int f = 0; f < 4; f++) {
    Frame();
    shown.push_back(At(52, Stand(25) + 5) == kHeroInk);
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
  // Moves the spawn back by the whole blink time instead of running seconds of frames.
  rec->spawnTime = Seconds() - SPAWN_BLINK;
  Frame();
  Frame();
  EXPECT_EQ(At(52, Stand(25) + 5), kHeroInk);
}

// Fills the record with values that normal play would not produce, then runs frames on it. The
// position has to be brought back into the room, and a phase or kind without a table entry has to
// be reset or skipped, not used as an index.
TEST_F(HeroRig, APositionAndPhasesFromOutsideAreHeldInsideAndNothingIsReadOutOfATable) {
  Enter(50, Stand(25), "  enemy 0: kind 2 left at 10,26\n  enemy 1: kind 1 right at 20,26\n");
  EnemyRecord* enemies = RoomEnemies();
  enemies[0].kind = 200;
  enemies[1].direction = 7;
  // The room text declares only enemies 0 and 1, so this slot is filled by hand, with a usable
  // kind and direction but positions far outside.
  enemies[2] = EnemyRecord{2, ENEMY_LEFT, 250, 250, 0};
  rec->enemyX[2] = 30000;
  rec->playerX = -30000;
  rec->playerY = -3000;
  rec->playerFacing = HERO_FACING_LEFT;
  rec->jumpPhase = 50;
  rec->playerFrame = 99;
  Frame();
  EXPECT_GE(rec->playerX, 0);
  EXPECT_LE(rec->playerX, 150);
  EXPECT_GE(rec->playerY, ROOM_EDGE_TOP);
  EXPECT_EQ(rec->jumpPhase, 0);
  // The phase is tried above its range first, with 50, and now below zero, since a check on one
  // side would miss the other.
  rec->jumpPhase = -3;
  rec->climbKind = 9;
  int16_t y = rec->playerY;
  Frame();
  EXPECT_EQ(rec->jumpPhase, 0);
  EXPECT_EQ(rec->climbKind, CLIMB_NONE);
  EXPECT_EQ(rec->playerY, y + 2);  // falls again
  for (int f = 0; f < 5; f++) Frame();
  // Both enemies are looked for where the room text put them, 5 pixels to a cell: column 10 is x
  // 50 and column 20 is x 100.
  EXPECT_NE(At(50, Stand(25)), kEnemyInk);   // kind 200: not drawn
  EXPECT_NE(At(100, Stand(25)), kEnemyInk);  // direction 7: not drawn
}

TEST_F(HeroRig, AFirearmWithNoShotsLeftFiresOnceAndIsDroppedWithoutNegativeAmmunition) {
  Enter(7, Stand(25));
  rec->playerFacing = HERO_FACING_LEFT;
  rec->weapon = ITEM_FIREARM_FIRST;
  rec->ammo = 0;
  Frame(BTN_KEY1);
  // The shot must not count down from zero: ammunition stays 0 instead of becoming -1, and weapon
  // 0 means empty hands.
  EXPECT_EQ(rec->ammo, 0);
  EXPECT_EQ(rec->weapon, 0);
}

TEST_F(HeroRig, ThePickUpNumberShowsForOneSecondAndIsThenCleared) {
  Enter(50, Stand(25));
  rec->popupPoints = 30;
  rec->popupStart = SysGetTime();
  int frames = 0;
  // A popupStart of 0 means that no number is showing. After 25 frames exactly 100 hundredths have
  // passed and it still shows; only the next frame is past the second.
  while (rec->popupStart != 0 && frames < 100) {
    Frame();
    frames++;
  }
  EXPECT_EQ(frames, 26);  // 104 hundredths: the first frame past one second
  EXPECT_EQ(rec->popupPoints, 0);
}
