// SPDX-License-Identifier: GPL-3.0-or-later
// The hero's shot: firing, flight, and its end at a wall, a door, the room
// edge or the first enemy in front of him.
#include "game/play/play.h"

namespace {
enum : int16_t {
  SHOT_ERASE_LEFT = 5,     // the erased strip starts one shot left of it
  SHOT_ERASE_WIDTH = 15,   // and covers a step either way
  SHOT_X_MIN = 5,          // the shot ends left of this
  SHOT_X_MAX = 155,        // or right of this
  DOOR_ROWS_FIRST = 1,     // a door stops shots in its rows y + 1 .. y + 4
  DOOR_ROWS_LAST = 4,
  ENEMY_ROWS = 3,          // an enemy is hit in its rows y .. y + 2
};

bool IsFirearm(int16_t weapon) { return weapon >= ITEM_FIREARM_FIRST && weapon <= ITEM_WEAPON_LAST; }

// The strip is cut at the frame's right edge rather than left to
// DrawCopyBlock, which would move a block past column 159 one column further
// left than the edge (to 159 - w) and so miss the column a shot drawn at
// SHOT_X_MAX inks last.
void EraseShot(const GameRecord* rec) {
  GameLinks* links = GameLink();
  const int16_t x = static_cast<int16_t>(rec->shotX - SHOT_ERASE_LEFT);
  const int16_t w = x + SHOT_ERASE_WIDTH > FRAME_SIZE ? static_cast<int16_t>(FRAME_SIZE - x) : int16_t(SHOT_ERASE_WIDTH);
  if (w > 0) DrawCopyBlock(links->savedPixels, w, SHOT_SIZE, links->screenPixels, x, rec->shotY);
}

void DrawShot(const GameRecord* rec) {
  EraseShot(rec);
  const uint8_t* image = RoomImage(IMG_SHOT, SHOT_SIZE, SHOT_SIZE * SHOT_KINDS);
  if (image == nullptr || !IsFirearm(rec->weapon)) return;
  int16_t row = static_cast<int16_t>(SHOT_SIZE * (rec->weapon - ITEM_FIREARM_FIRST));
  uint8_t* screen = GameLink()->screenPixels;
  if (rec->shotStep > 0) DrawSprite(image, SHOT_SIZE, SHOT_SIZE, row, screen, rec->shotX, rec->shotY);
  else DrawSpriteMirrored(image, SHOT_SIZE, SHOT_SIZE, row, screen, rec->shotX, rec->shotY);
}

uint8_t FireEffect(int16_t weapon) {
  if (weapon == ITEM_WEAPON_LAST) return SFX_FIRE_53;
  if (weapon == ITEM_WEAPON_LAST - 1) return SFX_FIRE_52;
  return SFX_FIRE_50_51;
}

void Fire(GameRecord* rec) {
  if (rec->jumpPhase != 0 || rec->fallCount != 0 || rec->onPole != 0 || rec->climbKind != 0) return;
  if (!IsFirearm(rec->weapon) || rec->shotStep != 0 || (rec->buttonsNow & BTN_KEY1) == 0) return;
  SfxPlay(FireEffect(rec->weapon));
  bool right = rec->playerFacing == HERO_FACING_RIGHT;
  rec->shotX = static_cast<int16_t>(right ? rec->playerX + SHOT_SIZE : rec->playerX);
  rec->shotStep = right ? SHOT_STEP : -SHOT_STEP;
  rec->shotY = static_cast<int16_t>(rec->playerY + SHOT_SIZE);
}

bool HitsWall(const GameRecord* rec) {
  if (rec->shotX < SHOT_X_MIN || rec->shotX > SHOT_X_MAX) return true;
  int16_t x = rec->shotStep < 0 ? static_cast<int16_t>(rec->shotX + SHOT_SIZE) : rec->shotX;
  uint8_t cell = RoomCellAt(GameLink()->roomMap, x, static_cast<int16_t>(rec->shotY + SHOT_SIZE));
  return cell >= TILE_TERRAIN_FIRST && cell <= TILE_SHOT_WALL_LAST;
}

bool HitsDoor(const GameRecord* rec) {
  const DoorRecord* doors = RoomDoors();
  if (doors == nullptr) return false;
  int column = rec->shotX / CELL_SIZE;
  int row = rec->shotY / CELL_SIZE;
  for (int d = 0; d < ROOM_DOOR_SLOTS; d++) {
    if (doors[d].type > DOOR_GATE || doors[d].closed != 1 || doors[d].x != column) continue;
    if (row >= doors[d].y + DOOR_ROWS_FIRST && row <= doors[d].y + DOOR_ROWS_LAST) return true;
  }
  return false;
}

// The first enemy in the shot's row between the hero and the shot; -1 for none.
int EnemyHit(const GameRecord* rec, const EnemyRecord* enemies) {
  if (enemies == nullptr) return -1;
  int row = rec->shotY / CELL_SIZE;
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
    if (!EnemyActive(enemies[i]) || row < enemies[i].y || row >= enemies[i].y + ENEMY_ROWS) continue;
    int16_t ex = rec->enemyX[i];
    bool hit = rec->shotStep < 0 ? rec->shotX <= ex && ex < rec->playerX
                                 : rec->playerX < ex && ex <= rec->shotX + SHOT_SIZE;
    if (hit) return i;
  }
  return -1;
}

// Every shot that ends costs one unit of ammunition, and a firearm goes with
// the last. The count never goes below 0: a knife taken while the shot flew
// stays, and a firearm from outside with no shots left is dropped.
void EndShot(GameRecord* rec) {
  EraseShot(rec);
  if (rec->ammo > 0) rec->ammo = static_cast<int16_t>(rec->ammo - 1);
  rec->shotX = rec->shotY = rec->shotStep = 0;
  if (rec->ammo == 0 && IsFirearm(rec->weapon)) rec->weapon = 0;
  HudDrawBottom();
}

void Defeat(GameRecord* rec, EnemyRecord* enemy, int16_t ex) {
  GameLinks* links = GameLink();
  int16_t y = static_cast<int16_t>(CELL_SIZE * enemy->y);
  rec->killCount = static_cast<int16_t>(rec->killCount + 1);
  rec->score = static_cast<int16_t>(rec->score + ENEMY_KILL_POINTS);
  EnemyDraw(enemy->kind, enemy->direction, EnemyFrame(), ex, y, true);
  DrawShowFrame();
  DrawCopyBlock(links->savedPixels, ENEMY_SIZE, ENEMY_SIZE, links->screenPixels, ex, y);
  HudDrawTop();
  enemy->direction = ENEMY_DEFEATED;
}
}  // namespace

void ShotUpdate() {
  GameRecord* rec = GameRec();
  if (rec->shotStep != 0) DrawShot(rec);
  Fire(rec);
  if (rec->shotX == 0 || rec->shotY == 0) return;
  rec->shotX = static_cast<int16_t>(rec->shotX + rec->shotStep);
  if (HitsWall(rec) || HitsDoor(rec)) {
    EndShot(rec);
    return;
  }
  EnemyRecord* enemies = RoomEnemies();
  int i = EnemyHit(rec, enemies);
  if (i < 0) return;
  // erased whichever way it flew, so the hit frame shows the enemy alone
  EndShot(rec);
  Defeat(rec, &enemies[i], rec->enemyX[i]);
}
