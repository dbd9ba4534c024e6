// SPDX-License-Identifier: GPL-3.0-or-later
// The fifteen enemy kinds: chasing speed and contact damage.
#include "game/play/play.h"

namespace {
// Holds the chase speed and contact damage per enemy kind, and tells whether an enemy record is
// active and which animation frame is due.
constexpr EnemyKind kKinds[ENEMY_KINDS] = {
    {0, 1},  // 1: stands still
    {0, 3},  // 2
    {0, 2},  // 3
    {0, 2},  // 4
    {1, 2},  // 5
    {1, 3},  // 6
    {0, 2},  // 7
    {2, 3},  // 8
    {1, 4},  // 9
    {1, 4},  // 10
    {1, 5},  // 11
    {1, 6},  // 12
    {2, 5},  // 13
    {2, 6},  // 14
    {2, 8},  // 15
};
}  // namespace

const EnemyKind* EnemyKindGet(int16_t kind) {
  // Kinds count from 1: kind 5 reads kKinds[4], and kind 0 gives null.
  return kind >= 1 && kind <= ENEMY_KINDS ? &kKinds[kind - 1] : nullptr;
}

bool EnemyActive(const EnemyRecord& enemy) {
  return EnemyKindGet(enemy.kind) != nullptr &&
         (enemy.direction == ENEMY_LEFT || enemy.direction == ENEMY_RIGHT);
}

// Each frame lasts two ticks: 2 and 3 both give frame 1.
int16_t EnemyFrame() { return static_cast<int16_t>(GameRec()->animTick / 2); }
