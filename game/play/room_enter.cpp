// SPDX-License-Identifier: GPL-3.0-or-later
// Entering a room: making it current, the checkpoint, the visited and secret
// tallies, and drawing it lit or dark with the light it uses up.
#include "game/play/play.h"

namespace {
enum : int16_t {
  BOX_LEFT_HALF = 0,    // box columns of the hero's two halves
  BOX_RIGHT_HALF = 1,
  BOX_GROUND_ROW = 3,   // the box row under his feet
};

// Cells a checkpoint may stand on: walls, ladders and platforms.
bool HoldsCheckpoint(uint8_t code) {
  uint8_t tileClass = RoomTileClass(code);
  return tileClass == TILE_CLASS_WALL || tileClass == TILE_CLASS_LADDER_LEFT ||
         tileClass == TILE_CLASS_LADDER_RIGHT || tileClass == TILE_CLASS_PLATFORM;
}

// The room index of the position, moved into the grid when it lies outside;
// -1 when the level has no valid size.
int16_t CurrentIndex(GameRecord* rec) {
  if (RoomCount() == 0) return -1;
  if (rec->roomColumn < 0) rec->roomColumn = 0;
  if (rec->roomColumn >= rec->levelWidth) rec->roomColumn = int16_t(rec->levelWidth - 1);
  if (rec->roomRow < 0) rec->roomRow = 0;
  if (rec->roomRow >= rec->levelHeight) rec->roomRow = int16_t(rec->levelHeight - 1);
  return RoomIndex(rec->roomColumn, rec->roomRow);
}

void CopyFrameTo(uint8_t* buffer) {
  DrawCopyBlock(GameLink()->screenPixels, FRAME_SIZE, FRAME_SIZE, buffer, 0, 0);
}

// Background and tiles into the frame and cleanBuffer, then the objects.
void DrawLitRoom(const RoomRecord* room) {
  RoomDrawBackground(room->background);
  RoomDrawTiles(GameLink()->roomMap);
  CopyFrameTo(GameLink()->cleanPixels);
  RoomDrawItems(room->items);
  RoomDrawDoors(room->doors);
}

void UseUpLight(GameRecord* rec) {
  if (rec->resumed != 0) return;
  if (rec->lightRooms > 0) rec->lightRooms--;
  if (rec->lightRooms == 0) rec->lightKind = LIGHT_NONE;
}
}  // namespace

void RoomEnter() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  rec->deathKind = 0;
  rec->shotX = rec->shotY = rec->shotStep = 0;
  rec->dialog = 0;
  rec->popupStart = 0;
  rec->popupPoints = 0;
  rec->playState = PLAY_RUN;
  PlayerHurtFlashReset();
  if (!RoomSetCurrent(CurrentIndex(rec))) {
    // no room to enter: a black field with the bars
    DrawClearScreen();
    CopyFrameTo(links->cleanPixels);
    HudDrawTop();
    HudDrawBottom();
    CopyFrameTo(links->savedPixels);
    rec->resumed = 0;
    return;
  }
  RoomRecord* room = RoomCurrent();
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) rec->enemyX[i] = int16_t(CELL_SIZE * room->enemies[i].x);
  if (rec->fallCount == 0 && rec->jumpPhase == 0 && rec->onPole == 0 &&
      (HoldsCheckpoint(RoomBoxCell(BOX_LEFT_HALF, BOX_GROUND_ROW)) ||
       HoldsCheckpoint(RoomBoxCell(BOX_RIGHT_HALF, BOX_GROUND_ROW)))) {
    rec->checkpointX = rec->playerX;
    rec->checkpointY = rec->playerY;
    rec->checkpointColumn = rec->roomColumn;
    rec->checkpointRow = rec->roomRow;
  }
  if (room->visited == 0) {
    room->visited = 1;
    rec->roomCount++;
  }
  if (room->dark == 0) {
    DrawLitRoom(room);
  } else {
    DrawClearScreen();
    CopyFrameTo(links->cleanPixels);
    if (rec->lightKind == LIGHT_TORCH || rec->lightKind == LIGHT_LAMP) {
      SfxPlay(SFX_LIGHT);
      DrawLitRoom(room);
    } else if (room->secret != SECRET_HIDDEN) {
      SfxPlay(SFX_DARK_ROOM);
    }
    UseUpLight(rec);
  }
  HudDrawTop();
  HudDrawBottom();
  CopyFrameTo(links->savedPixels);
  if (room->secret == SECRET_HIDDEN) {
    SfxPlay(SFX_SECRET_ROOM);
    room->secret = SECRET_FOUND;
    rec->secretCount++;
  }
  rec->resumed = 0;
}
