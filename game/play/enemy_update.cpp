// SPDX-License-Identifier: GPL-3.0-or-later
// Enemies: sight of the hero, chasing, patrolling, erasing and drawing.
#include "game/play/play.h"

namespace {
enum : int16_t {
  ENEMY_ERASE_LEFT = 6,    // the erased strip starts this far left of the enemy
  ENEMY_ERASE_WIDTH = 31,  // and covers a step either way
  SIGHT_ROWS = 3,          // the hero's three rows
  STEP_AHEAD = 2,          // walking right it enters the column after its own three
};

int16_t Div5(int v) { return static_cast<int16_t>(v / CELL_SIZE); }

// A closed door or gate in the row between the enemy and the hero.
bool DoorBetween(int16_t ex, int16_t px) {
  const DoorRecord* doors = RoomDoors();
  if (doors == nullptr) return false;
  for (int d = 0; d < ROOM_DOOR_SLOTS; d++) {
    if (doors[d].type > DOOR_GATE || doors[d].closed != 1) continue;
    int x = doors[d].x;
    if (px < ex && Div5(px) < x && x <= Div5(ex)) return true;
    if (px > ex && Div5(ex) < x && x < Div5(px)) return true;
  }
  return false;
}

// A wall cell in one of the hero's rows between the two.
bool WallBetween(int16_t ex, int16_t px, int16_t heroRow) {
  const uint8_t* map = GameLink()->roomMap;
  int first = Div5(px < ex ? px : ex);
  int last = Div5(px < ex ? ex : px) - 1;
  if (first < 0) first = 0;
  if (last > ROOM_COLUMNS - 1) last = ROOM_COLUMNS - 1;
  for (int m = first; m <= last; m++) {
    for (int j = 0; j < SIGHT_ROWS; j++) {
      uint8_t cell = RoomCellAt(map, static_cast<int16_t>(CELL_SIZE * m), static_cast<int16_t>(CELL_SIZE * (heroRow + j)));
      if (cell >= TILE_TERRAIN_FIRST && cell <= TILE_WALL_LAST) return true;
    }
  }
  return false;
}

// Chasing kinds that see the hero on their row turn towards him; the
// speed of this step (pixels), and whether the enemy still patrols.
int16_t Chase(EnemyRecord* enemy, int16_t ex, bool* patrol) {
  *patrol = true;
  const GameRecord* rec = GameRec();
  int16_t px = rec->playerX;
  int16_t heroRow = Div5(rec->playerY);
  const EnemyKind* kind = EnemyKindGet(enemy->kind);
  if (kind->chaseSpeed == 0 || enemy->y != heroRow) return 1;
  if (DoorBetween(ex, px) || WallBetween(ex, px, heroRow)) return 1;
  if (ex < px) enemy->direction = ENEMY_RIGHT;
  else if (ex > px) enemy->direction = ENEMY_LEFT;
  *patrol = false;
  return kind->chaseSpeed;
}

// A step right, then a step left: a patrolling enemy that meets an obstacle
// turns and tries the other way at once; a chasing one stands and waits.
void Step(EnemyRecord* enemy, int16_t* ex, int16_t speed, bool patrol) {
  GameRecord* rec = GameRec();
  const uint8_t* map = GameLink()->roomMap;
  if (enemy->direction == ENEMY_RIGHT) {
    RoomStepBlocked(map, ENEMY_RIGHT, static_cast<int16_t>(Div5(*ex) + STEP_AHEAD), enemy->y);
    if (rec->enemyBlocked == 0) *ex = static_cast<int16_t>(*ex + speed);
    else if (patrol) enemy->direction = ENEMY_LEFT;
  }
  if (enemy->direction == ENEMY_LEFT) {
    RoomStepBlocked(map, ENEMY_LEFT, Div5(*ex), enemy->y);
    if (rec->enemyBlocked == 0) *ex = static_cast<int16_t>(*ex - speed);
    else if (patrol) enemy->direction = ENEMY_RIGHT;
  }
}

void UpdateStanding(const EnemyRecord& enemy, int16_t ex, bool move) {
  GameLinks* links = GameLink();
  int16_t y = static_cast<int16_t>(CELL_SIZE * enemy.y);
  if (move) {
    DrawCopyBlock(links->savedPixels, ENEMY_SIZE, ENEMY_SIZE, links->screenPixels,
                  static_cast<int16_t>(CELL_SIZE * enemy.x), y);
  } else {
    EnemyDraw(enemy.kind, enemy.direction, EnemyFrame(), ex, y, false);
  }
}

void UpdateWalking(EnemyRecord* enemy, int16_t* ex, bool move) {
  GameLinks* links = GameLink();
  int16_t y = static_cast<int16_t>(CELL_SIZE * enemy->y);
  if (move) {
    bool patrol = true;
    int16_t speed = Chase(enemy, *ex, &patrol);
    DrawCopyBlock(links->savedPixels, ENEMY_ERASE_WIDTH, ENEMY_SIZE, links->screenPixels,
                  static_cast<int16_t>(*ex - ENEMY_ERASE_LEFT), y);
    Step(enemy, ex, speed, patrol);
  }
  EnemyDraw(enemy->kind, enemy->direction, EnemyFrame(), *ex, y, false);
}
}  // namespace

void EnemyUpdate(EnemyRecord* enemies, bool move) {
  if (enemies == nullptr) return;
  GameRecord* rec = GameRec();
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
    EnemyRecord* enemy = &enemies[i];
    if (!EnemyActive(*enemy)) continue;
    if (enemy->kind == ENEMY_KIND_STANDING) UpdateStanding(*enemy, rec->enemyX[i], move);
    else UpdateWalking(enemy, &rec->enemyX[i], move);
  }
}
