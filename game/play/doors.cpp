// SPDX-License-Identifier: GPL-3.0-or-later
// Doors, gates and switches: walking into them, stepping on them, drawing them.
#include "game/play/play.h"

namespace {
enum : uint8_t {
  IMG_DOORS_CLOSED = 55,  // 1400: doors 1..4 and the gate, 10 x 25
  IMG_DOORS_OPEN = 56,    // 1410: doors 1..4, 20 x 25
  IMG_SWITCH_LARGE = 57,  // 1420: 15 x 15, before and after use
  IMG_SWITCH_SMALL = 58,  // 1430: 11 x 11, before and after use
  IMG_NONE = 0xFF,
  KEY_SLOTS_USED = 5,
};

enum : int16_t {
  DOOR_POINTS = 2,
  DOOR_REACH_ABOVE = 1,   // the hero meets a door from object row y - 1 to y + 2
  DOOR_REACH_BELOW = 2,
};

struct DoorImage {
  uint8_t slot;           // IMG_NONE: not drawn
  int16_t firstRow;
  int16_t width, height;
};

// Per door type 1..7: the closed (or unused) and the open (or used) look.
struct DoorKind {
  DoorImage closed;
  DoorImage open;
};
constexpr DoorKind kDoors[] = {
    {{IMG_DOORS_CLOSED, 0, 10, 25}, {IMG_DOORS_OPEN, 0, 20, 25}},
    {{IMG_DOORS_CLOSED, 25, 10, 25}, {IMG_DOORS_OPEN, 25, 20, 25}},
    {{IMG_DOORS_CLOSED, 50, 10, 25}, {IMG_DOORS_OPEN, 50, 20, 25}},
    {{IMG_DOORS_CLOSED, 75, 10, 25}, {IMG_DOORS_OPEN, 75, 20, 25}},
    {{IMG_DOORS_CLOSED, 100, 10, 25}, {IMG_NONE, 0, 0, 0}},
    {{IMG_SWITCH_SMALL, 0, 11, 11}, {IMG_SWITCH_SMALL, 11, 11, 11}},
    {{IMG_SWITCH_LARGE, 0, 15, 15}, {IMG_SWITCH_LARGE, 15, 15, 15}},
};

const DoorKind* KindOf(uint8_t type) {
  return type >= DOOR_FIRST && type <= DOOR_SWITCH_LARGE ? &kDoors[type - DOOR_FIRST] : nullptr;
}

bool InPlayField(const DoorRecord& door) { return door.x < OBJECT_COLUMNS && door.y < OBJECT_ROWS; }

void DrawDoorImage(const DoorImage& look, const DoorRecord& door) {
  if (look.slot == IMG_NONE) return;
  const uint8_t* image = RoomImage(look.slot, look.width, int16_t(look.firstRow + look.height));
  if (image == nullptr) return;
  DrawSprite(image, look.width, look.height, look.firstRow, GameLink()->screenPixels, int16_t(CELL_SIZE * door.x),
             int16_t(CELL_SIZE * door.y));
}

// A door with its key in a slot opens; each slot before it, and every slot
// for a gate, sets the hero back out of the doorway.
void MeetDoor(GameRecord* rec, DoorRecord& door, bool movingLeft) {
  GameLinks* links = GameLink();
  for (int j = 0; j < KEY_SLOTS_USED; j++) {
    if (door.type != DOOR_GATE && rec->keySlots[j] == door.type + DOOR_KEY_OFFSET) {
      door.closed = 0;
      rec->keySlots[j] = 0;
      SfxPlay(SFX_DOOR_UNLOCKED);
      ItemAddPoints(DOOR_POINTS);
      const DoorImage& open = kDoors[door.type - DOOR_FIRST].open;
      int16_t x = int16_t(CELL_SIZE * door.x), y = int16_t(CELL_SIZE * door.y);
      // the doorway back from savedFrame first: an enemy standing in it is
      // not to be copied into savedFrame with the open door (it is drawn
      // again later in the frame)
      DrawCopyBlock(links->savedPixels, open.width, open.height, links->screenPixels, x, y);
      DrawDoorImage(open, door);
      DrawCopyBlock(links->screenPixels, open.width, open.height, links->savedPixels, x, y);
      HudDrawTop();
      return;
    }
    rec->playerX = int16_t(movingLeft ? CELL_SIZE * (door.x + 1) : CELL_SIZE * door.x - CELL_SIZE);
  }
}

// The first closed gate of the link in each room of the level, in index
// order; a gate opened in the room on show is erased there at once.
void OpenLinkedGates(uint8_t link) {
  GameLinks* links = GameLink();
  const RoomRecord* current = RoomCurrent();
  for (int16_t k = 0; k < RoomCount(); k++) {
    RoomRecord* room = RoomRecordAt(k);
    for (DoorRecord& gate : room->doors) {
      if (gate.type != DOOR_GATE || gate.closed != 1 || gate.link != link) continue;
      gate.closed = 0;
      SfxPlay(SFX_GATES_OPEN);
      if (room == current && InPlayField(gate)) {
        const DoorImage& closed = kDoors[DOOR_GATE - DOOR_FIRST].closed;
        int16_t x = int16_t(CELL_SIZE * gate.x), y = int16_t(CELL_SIZE * gate.y);
        DrawCopyBlock(links->cleanPixels, closed.width, closed.height, links->screenPixels, x, y);
        DrawCopyBlock(links->cleanPixels, closed.width, closed.height, links->savedPixels, x, y);
      }
      break;
    }
  }
}

void StepOnSwitch(DoorRecord& sw) {
  GameLinks* links = GameLink();
  sw.closed = 0;
  OpenLinkedGates(sw.link);
  const DoorImage& used = kDoors[sw.type - DOOR_FIRST].open;
  int16_t x = int16_t(CELL_SIZE * sw.x), y = int16_t(CELL_SIZE * sw.y);
  if (sw.type == DOOR_SWITCH_LARGE) DrawCopyBlock(links->cleanPixels, used.width, used.height, links->screenPixels, x, y);
  RoomDrawDoors(RoomDoors());
  DrawCopyBlock(links->screenPixels, used.width, used.height, links->savedPixels, x, y);
}
}  // namespace

void DoorTouch(bool movingLeft) {
  GameRecord* rec = GameRec();
  DoorRecord* doors = RoomDoors();
  if (doors == nullptr) return;
  int heroX = rec->playerX / CELL_SIZE, heroY = rec->playerY / CELL_SIZE;
  for (int d = 0; d < ROOM_DOOR_SLOTS; d++) {
    DoorRecord& door = doors[d];
    if (door.closed != 1 || KindOf(door.type) == nullptr || !InPlayField(door)) continue;
    if (door.type <= DOOR_GATE) {
      bool rowMet = heroY >= door.y - DOOR_REACH_ABOVE && heroY <= door.y + DOOR_REACH_BELOW;
      bool columnMet = movingLeft ? door.x == heroX : door.x == heroX + 1;
      if (rowMet && columnMet) MeetDoor(rec, door, movingLeft);
    } else if (door.x == heroX && door.y == heroY) {
      StepOnSwitch(door);
    }
  }
}

void RoomDrawDoors(const DoorRecord* doors) {
  if (doors == nullptr) return;
  for (int d = 0; d < ROOM_DOOR_SLOTS; d++) {
    const DoorRecord& door = doors[d];
    const DoorKind* kind = KindOf(door.type);
    if (kind == nullptr || !InPlayField(door)) continue;
    if (door.closed == 1) {
      DrawDoorImage(kind->closed, door);
    } else if (door.closed == 0) {
      DrawDoorImage(kind->open, door);
    }
  }
}
