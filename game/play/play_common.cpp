// Small helpers the hero, enemy and shot code share.
#include "game/play/play.h"

const uint8_t* PlayImage(uint8_t slot) {
  return slot < IMG_SLOTS ? static_cast<const uint8_t*>(GameLink()->imageTable[slot]) : nullptr;
}

bool PlayProtected() {
  uint32_t now = static_cast<uint32_t>(SysGetSeconds());
  return now - GameRec()->spawnTime <= SPAWN_PROTECTION;
}
