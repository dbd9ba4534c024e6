// SPDX-License-Identifier: GPL-3.0-or-later
// The hero touching enemies: the knife kills, anything else costs health.
#include "game/play/play.h"

namespace {
// Goes through the room's enemy slots and settles contact between the hero and the active enemies.
// With the knife in hand he defeats the enemy and uses the knife up, so a second enemy met in the
// same pass costs health. Health at zero or below records the death.
enum : int { CONTACT_REACH = 1 };  // cells between his left cell and the enemy's that still touch

// Positions are compared as cells, not pixels: the hero in cell 8 touches an enemy in cell 7, 8 or
// 9, but only on the same row.
bool Touches(const GameRecord* rec, const EnemyRecord& enemy, int16_t ex) {
  int dx = rec->playerX / CELL_SIZE - ex / CELL_SIZE;
  return dx >= -CONTACT_REACH && dx <= CONTACT_REACH && rec->playerY / CELL_SIZE == enemy.y;
}

void KnifeKill(GameRecord* rec, EnemyRecord* enemy, int16_t ex) {
  GameLinks* links = GameLink();
  SfxPlay(SFX_KNIFE_KILL);
  rec->weapon = 0;
  rec->killCount = static_cast<int16_t>(rec->killCount + 1);
  rec->score = static_cast<int16_t>(rec->score + ENEMY_KILL_POINTS);
  // EnemyActive accepts only left and right, so this takes the enemy out of later passes and
  // spares the hero its damage in this one.
  enemy->direction = ENEMY_DEFEATED;
  DrawCopyBlock(links->savedPixels, ENEMY_SIZE, ENEMY_SIZE, links->screenPixels, ex,
                static_cast<int16_t>(CELL_SIZE * enemy->y));
  HudDrawTop();
  HudDrawBottom();
}
}  // namespace

void EnemyContact() {
  GameRecord* rec = GameRec();
  EnemyRecord* enemies = RoomEnemies();
  if (enemies == nullptr) return;
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
    EnemyRecord* enemy = &enemies[i];
    if (!EnemyActive(*enemy) || !Touches(rec, *enemy, rec->enemyX[i])) continue;
    if (rec->weapon == ITEM_WEAPON_KNIFE) KnifeKill(rec, enemy, rec->enemyX[i]);
    if (enemy->direction != ENEMY_DEFEATED) {
      rec->health = static_cast<int16_t>(rec->health - EnemyKindGet(enemy->kind)->damage);
    }
    HudDrawBottom();
    if (rec->health <= 0) {
      rec->deathKind = DEATH_HIT;
      SfxPlay(SFX_ENEMY_KILLS);
    }
  }
}
