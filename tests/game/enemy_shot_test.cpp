// SPDX-License-Identifier: GPL-3.0-or-later
// Enemies and the shot in fixture rooms: contact and the knife, sight
// through doors, chasing to a platform's edge, drawing, and shots that end
// at the edge or hit only the first enemy in front of the hero.
#include "tests/game/hero_fixture.h"

TEST_F(HeroRig, AStandingEnemyIsTouchedFromOneCellToItsLeftAndCostsOneHealthPerFrame) {
  Enter(80, Stand(25), "  enemy 0: kind 1 left at 20,26\n");  // its left cell is column 20
  int firstTouch = -1;
  for (int f = 0; f < 20; f++) {
    int column = rec->playerX / 5;
    int16_t health = rec->health;
    Frame(BTN_RIGHT);
    bool touching = column >= 19 && column <= 21;
    EXPECT_EQ(health - rec->health, touching ? 1 : 0) << "column " << column;
    if (touching && firstTouch < 0) firstTouch = column;
  }
  EXPECT_EQ(firstTouch, 19);
}

TEST_F(HeroRig, TheKnifeKillsTheEnemyItTouchesAtNoCostOfHealthAndIsGone) {
  Enter(50, Stand(25), "  enemy 0: kind 15 left at 10,26\n");
  rec->weapon = ITEM_WEAPON_KNIFE;
  Frame();
  EXPECT_TRUE(Played(SFX_KNIFE_KILL));
  EXPECT_EQ(rec->health, 100);
  EXPECT_EQ(rec->weapon, 0);
  EXPECT_EQ(rec->killCount, 1);
  EXPECT_EQ(rec->score, 15);
  EXPECT_EQ(RoomEnemies()[0].direction, ENEMY_DEFEATED);
  Frame();
  EXPECT_EQ(rec->health, 100);
}

TEST_F(HeroRig, AClosedDoorOrAWallBetweenThemKeepsAChasingEnemyPatrolling) {
  struct Case {
    const char* between;  // statements
    const char* wall;     // cell at column 18 in the hero's middle row
    bool sees;
  } cases[] = {{"  door 0: door 1 at 18,24\n", ".", false},
               {"  door 0: door 1 at 18,24 open\n", ".", true},
               {"", "A", false},
               {"", "1", true}};  // scenery hides nothing
  for (const Case& c : cases) {
    Put(18, 23, c.wall);
    Enter(120, Stand(25), std::string(c.between) + "  enemy 0: kind 9 left at 10,26\n");
    Frame();
    EXPECT_EQ(RoomEnemies()[0].direction, c.sees ? ENEMY_RIGHT : ENEMY_LEFT) << c.between << c.wall;
    EXPECT_EQ(rec->enemyX[0], c.sees ? 51 : 49) << c.between << c.wall;
  }
}

TEST_F(HeroRig, AChasingEnemyStopsAtItsPlatformEdgeFacingTheHeroWhereAPatrolTurns) {
  Put(16, 25, "......");  // a gap between the enemy's platform (columns 0..15) and the hero
  for (int kind : {13, 3}) {
    Enter(120, Stand(25), "  enemy 0: kind " + std::to_string(kind) + " right at 5,26\n");
    int16_t furthest = 0;
    for (int f = 0; f < 60; f++) {
      Frame();
      if (rec->enemyX[0] > furthest) furthest = rec->enemyX[0];
    }
    EXPECT_EQ(furthest / 5 + 2, 16) << kind;  // the next column it would enter is over the gap
    if (kind == 13) {
      EXPECT_EQ(RoomEnemies()[0].direction, ENEMY_RIGHT);
      EXPECT_EQ(rec->enemyX[0], furthest);
    } else {
      EXPECT_LT(rec->enemyX[0], furthest);
    }
  }
}

TEST_F(HeroRig, EnemiesAreDrawnAsTheyFaceAndAsAWhiteSilhouetteWhenHit) {
  struct Case {
    int16_t direction, frame;
    bool hit;
    int x;          // where the frame's top-left pixel lands
    uint8_t index;
  } cases[] = {{ENEMY_LEFT, 0, false, 30, 40}, {ENEMY_LEFT, 3, false, 30, 43},
               {ENEMY_RIGHT, 1, false, 44, 41}, {ENEMY_LEFT, 2, true, 30, INDEX_WHITE},
               {ENEMY_RIGHT, 2, true, 44, INDEX_WHITE}};
  for (const Case& c : cases) {
    DrawClearScreen();
    EnemyDraw(2, c.direction, c.frame, 30, 40, c.hit);
    EXPECT_EQ(At(c.x, 40), c.index) << c.direction << " " << c.frame << " " << c.hit;
    if (c.hit) {
      EXPECT_EQ(At(c.direction == ENEMY_LEFT ? 31 : 43, 40), INDEX_OUTLINE);
    }
  }
  for (int16_t bad : {int16_t(0), int16_t(3)}) {
    DrawClearScreen();
    EnemyDraw(2, bad, 0, 30, 40, false);
    EnemyDraw(2, ENEMY_LEFT, int16_t(bad + 2), 30, 40, false);  // frames 2 and 5
    EnemyDraw(16, ENEMY_LEFT, 0, 30, 40, false);
    EXPECT_EQ(At(30, 40), bad == 0 ? 42 : 0) << bad;
  }
}

TEST_F(HeroRig, AShotFiredLeftAtTheRoomEdgeEndsAtOnceAndCostsItsAmmunition) {
  struct Case {
    int16_t weapon, ammo;
    int effect;
    int16_t weaponAfter;
  } cases[] = {{50, 1, SFX_FIRE_50_51, 0}, {52, 5, SFX_FIRE_52, 52}, {53, 8, SFX_FIRE_53, 53}};
  for (const Case& c : cases) {
    Enter(7, Stand(25));
    rec->playerFacing = HERO_FACING_LEFT;
    rec->weapon = c.weapon;
    rec->ammo = c.ammo;
    Frame(BTN_KEY1);
    EXPECT_TRUE(Played(c.effect)) << c.weapon;
    EXPECT_EQ(rec->ammo, c.ammo - 1) << c.weapon;
    EXPECT_EQ(rec->weapon, c.weaponAfter) << c.weapon;
    EXPECT_EQ(rec->shotStep, 0);
    EXPECT_EQ(rec->shotX, 0);
  }
}

TEST_F(HeroRig, AShotHitsOnlyTheFirstEnemyInFrontOfTheHeroOnceItReachesIt) {
  Enter(80, Stand(25), "  enemy 0: kind 1 left at 8,26\n  enemy 1: kind 1 left at 24,26\n  enemy 2: kind 1 left at 26,26\n");
  rec->weapon = 53;
  rec->ammo = 8;
  Frame(BTN_KEY1);
  int frames = 1;
  while (rec->shotStep != 0 && frames < 40) {
    EXPECT_GT(rec->enemyX[1], rec->shotX + 5);  // not yet reached
    EXPECT_EQ(rec->killCount, 0);
    Frame();
    frames++;
  }
  EXPECT_EQ(frames, 6);  // from 85 in steps of 5 to 115, where 115 + 5 reaches 120
  EXPECT_EQ(rec->killCount, 1);
  EXPECT_EQ(rec->score, 15);
  EXPECT_EQ(rec->ammo, 7);
  EXPECT_EQ(RoomEnemies()[0].direction, ENEMY_LEFT);  // behind him
  EXPECT_EQ(RoomEnemies()[1].direction, ENEMY_DEFEATED);
  EXPECT_EQ(RoomEnemies()[2].direction, ENEMY_LEFT);  // behind the first
}

TEST_F(HeroRig, AShotEndsAtAClosedDoorAndAWallAndStillCostsAmmunition) {
  struct Case {
    const char* statements;
    int wallColumn;  // -1: none
  } cases[] = {{"  door 0: door 1 at 22,23\n", -1}, {"", 22}};
  for (const Case& c : cases) {
    map[24] = std::string(kColumns, '.');
    if (c.wallColumn >= 0) Put(c.wallColumn, 24, "A");
    Enter(80, Stand(25), std::string(c.statements) + "  enemy 0: kind 1 left at 26,26\n");
    rec->weapon = 51;
    rec->ammo = 3;
    Frame(BTN_KEY1);
    for (int f = 0; f < 40 && rec->shotStep != 0; f++) Frame();
    EXPECT_EQ(rec->ammo, 2);
    EXPECT_EQ(rec->killCount, 0);
    EXPECT_EQ(RoomEnemies()[0].direction, ENEMY_LEFT);
  }
}

// An enemy standing in the doorway as the hero opens the door is not left
// behind in the frame the sprites erase from: once it has gone, the open
// door shows without it.
TEST_F(HeroRig, AnEnemyInTheDoorwayAsTheDoorOpensLeavesNoTraceWhenItGoes) {
  Enter(44, Stand(25), "  door 0: door 1 at 10,24\n  enemy 0: kind 1 left at 11,26\n");
  rec->keySlots[0] = 3;
  Frame();  // the enemy is drawn
  ASSERT_EQ(At(60, 137), kEnemyInk);
  Frame(BTN_RIGHT);  // a step to X = 9 meets the door
  ASSERT_EQ(RoomDoors()[0].closed, 0);
  RoomEnemies()[0].direction = 0;  // it has gone
  int left = 0;
  for (int y = 130; y < 145; y++) {
    for (int x = 55; x < 70; x++) left += GameLink()->savedPixels[y * FRAME_SIZE + x] == kEnemyInk ? 1 : 0;
  }
  EXPECT_EQ(left, 0);
}

// A shot that flies out of an open room edge is erased whole: its last
// frame at the right edge covers columns 155..159 (the shot's art has ink in
// its last column), so its erase must reach column 159 as well.
TEST_F(HeroRig, AShotLeavingAnOpenRoomEdgeLeavesNoPixelBehind) {
  struct Case {
    int16_t x;
    uint8_t facing;
  } cases[] = {{100, HERO_FACING_RIGHT}, {40, HERO_FACING_LEFT}};
  for (const Case& c : cases) {
    DrawClearScreen();
    Enter(c.x, Stand(25));
    rec->playerFacing = c.facing;
    rec->weapon = 50;
    rec->ammo = 1;
    Frame(BTN_KEY1);
    int16_t furthest = rec->shotX;
    for (int f = 0; f < 40 && rec->shotStep != 0; f++) {
      Frame();
      if (rec->shotStep != 0) furthest = rec->shotX;
    }
    ASSERT_EQ(rec->shotStep, 0) << c.x;
    EXPECT_EQ(furthest, c.facing == HERO_FACING_RIGHT ? 155 : 5) << c.x << ": drawn at the edge last";
    int left = 0;
    for (int y = 0; y < FRAME_SIZE; y++) {
      for (int x = 0; x < FRAME_SIZE; x++) left += At(x, y) == kShotInk ? 1 : 0;
    }
    EXPECT_EQ(left, 0) << c.x;
  }
}
