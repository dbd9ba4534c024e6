// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the hero, enemy and shot code share.
#include "game/play/play.h"

bool PlayProtected() {
  uint32_t now = static_cast<uint32_t>(SysGetSeconds());
  return now - GameRec()->spawnTime <= SPAWN_PROTECTION;
}
