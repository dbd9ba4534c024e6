// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the room through one of its edges, and leaving the level
// through its exit.
#include "game/play/play.h"

namespace {
enum : int16_t {
  ENTER_FROM_RIGHT_X = 147,   // where he stands in the room he enters
  ENTER_FROM_LEFT_X = 2,
  ENTER_FROM_BELOW_Y = 130,
  ENTER_FROM_ABOVE_Y = 20,
};

// The edge he crosses, and whether that edge is the level's exit.
bool Leave(GameRecord* rec, uint8_t exit, uint8_t exitThisWay) {
  if (exit != EXIT_NONE && exit == exitThisWay) {
    rec->playState = PLAY_COMPLETE;
    rec->animTick = 0;
    DrawStartRowWipe(GameLink()->screenPixels, nullptr);
  } else {
    rec->playState = PLAY_ENTER_ROOM;
  }
  return true;
}
}  // namespace

bool PlayerRoomEdges() {
  GameRecord* rec = GameRec();
  RoomKeepHeroInside();
  const RoomRecord* room = RoomCurrent();
  uint8_t exit = room != nullptr ? room->exit : uint8_t(EXIT_NONE);
  if (rec->playerX < ROOM_EDGE_LEFT) {
    rec->roomColumn = static_cast<int16_t>(rec->roomColumn - 1);
    rec->playerX = ENTER_FROM_RIGHT_X;
    return Leave(rec, exit, EXIT_LEFT);
  }
  if (rec->playerX > ROOM_EDGE_RIGHT) {
    rec->roomColumn = static_cast<int16_t>(rec->roomColumn + 1);
    rec->playerX = ENTER_FROM_LEFT_X;
    return Leave(rec, exit, EXIT_RIGHT);
  }
  if (rec->playerY < ROOM_EDGE_TOP && exit != EXIT_UP && rec->roomRow != 0) {
    rec->roomRow = static_cast<int16_t>(rec->roomRow - 1);
    rec->playerY = ENTER_FROM_BELOW_Y;
    return Leave(rec, exit, EXIT_NONE);
  }
  if (rec->playerY > ROOM_EDGE_BOTTOM) {
    rec->roomRow = static_cast<int16_t>(rec->roomRow + 1);
    rec->playerY = ENTER_FROM_ABOVE_Y;
    return Leave(rec, exit, EXIT_DOWN);
  }
  return false;
}
