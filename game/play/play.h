// Play: the game record, game start-up and shutdown, levels, rooms, the
// hero, enemies, items and the HUD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/sound/sound.h"

// A 4-byte place in the record image where the handheld kept a run-time
// address. It is always written as 0; the live pointer is in GameLinks.
using PtrSlot = uint32_t;

enum : uint16_t {
  GAME_RECORD_SIZE = 33700,
  LEVEL_MAX_ROOMS = 101,
  ROOM_RECORD_SIZE = 130,
  ROOM_MAP_SIZE = 832,
  IMAGE_SLOTS = 100,
  LEVEL_DATA_SLOTS = 11,
};

constexpr uint32_t ROOM_STORE_SIZE = 101u * 832u;  // bytes of the room store

// Play-state words (playState).
enum : int16_t {
  PLAY_START = 1,
  PLAY_LOAD = 2,
  PLAY_INTRO = 3,
  PLAY_ENTER_ROOM = 4,
  PLAY_RUN = 5,
  PLAY_PAUSE = 7,
  PLAY_COMPLETE = 9,
  PLAY_DYING = 10,
  PLAY_RESUME_ROOM = 22,
  PLAY_MENU = 107,
  PLAY_RESUME_DYING = 210,
};

// The game's whole state: one 33,700-byte little-endian image, which is also
// the preferences file. Offsets are checked below.
struct GameRecord {
  uint8_t recordReady;          // 0: 1 once the default hiscores are written
  uint8_t pad1[7];
  int16_t hiscoreScores[5];     // 8: best first
  uint8_t pad18[2];
  char hiscoreNames[5][4];      // 20: three initials and a zero byte
  uint8_t pad40[4];
  int8_t savedMusicVolume;      // 44: 0..64 at the last shutdown
  int8_t savedEffectVolume;     // 45: 0..64
  int8_t savedSongIndex;        // 46: 0..7
  uint8_t pad47;
  PtrSlot gameScreen;           // 48: the engine's screen surface
  int16_t screenPitch;          // 52: its width in pixels
  int16_t screenRows;           // 54: its height in pixels
  PtrSlot screenPixels;         // 56
  uint8_t pad60[4];
  PtrSlot gameScreenCopy;       // 64: copies of 48..56, not read
  int16_t screenPitchCopy;      // 68
  int16_t screenRowsCopy;       // 70
  PtrSlot screenPixelsCopy;     // 72
  PtrSlot cleanBuffer;          // 76: 160 x 160, the room without objects
  int16_t cleanWidth;           // 80
  int16_t cleanHeight;          // 82
  PtrSlot cleanPixels;          // 84
  PtrSlot savedFrame;           // 88: 160 x 160, the frame without moving sprites
  int16_t savedWidth;           // 92
  int16_t savedHeight;          // 94
  PtrSlot savedPixels;          // 96
  PtrSlot roomStore;            // 100: 101 x 832, the level's room maps
  int16_t roomStoreWidth;       // 104
  int16_t roomStoreHeight;      // 106
  PtrSlot roomStorePixels;      // 108
  int16_t frameOriginX;         // 112: x of the play field in the screen
  int16_t frameOriginY;         // 114
  int16_t stylusOffsetX;        // 116: the same, subtracted from stylus positions
  int16_t stylusOffsetY;        // 118
  PtrSlot onEnter;              // 120: screen callbacks (live ones in GameLinks)
  PtrSlot onStylus;             // 124
  PtrSlot onKey;                // 128
  PtrSlot onTick;               // 132
  PtrSlot onLeave;              // 136
  int16_t stylusX;              // 140: play-field pixels, this tick
  int16_t stylusY;              // 142
  uint8_t stylusDown;           // 144: nonzero while pressed this tick
  uint8_t pad145[3];
  uint32_t buttonsNow;          // 148: ButtonMask of this tick
  uint32_t buttonsPrev;         // 152: of the previous tick
  uint32_t pendingKeys;         // 156: bits made by the last key event
  uint8_t pad160[2];
  int16_t introState;           // 162: page-state words, nonzero while the page runs
  int16_t menuState;            // 164
  uint8_t pad166[2];
  int16_t hiscoreState;         // 168
  int16_t playState;            // 170: PLAY_*
  int16_t endingState;          // 172
  int16_t rowWipeActive;        // 174
  int16_t columnWipeActive;     // 176
  int16_t score;                // 178: points, shown up to 9999
  int16_t levelStartScore;      // 180: score when the level began
  int16_t popupPoints;          // 182: recent pick-up points shown above the hero
  int16_t lives;                // 184
  int16_t health;               // 186: 0..100
  int16_t treasureCount;        // 188: this level's tallies
  int16_t roomCount;            // 190
  int16_t secretCount;          // 192
  int16_t killCount;            // 194
  int16_t weapon;               // 196: 0 or item type 49..53
  int16_t ammo;                 // 198: shots left; 0 for the knife
  int16_t shotX;                // 200: pixels
  int16_t shotY;                // 202
  int16_t shotStep;             // 204
  int16_t lightKind;            // 206: 0 none, 1 torch, 2 lamp
  int16_t lightRooms;           // 208: rooms the light still lasts
  int16_t roomColumn;           // 210: current room
  int16_t roomRow;              // 212
  int16_t keySlots[6];          // 214: held keys
  uint8_t pad226[2];
  int16_t level;                // 228: 1..5; 6 after the last
  int16_t levelWidth;           // 230: rooms per row
  int16_t levelHeight;          // 232: rows of rooms
  uint8_t rooms[LEVEL_MAX_ROOMS][ROOM_RECORD_SIZE];  // 234: room records, changed in play
  int16_t animTick;             // 13364: 0..7
  int16_t overlayFrame;         // 13366
  int16_t overlayOpen;          // 13368
  int16_t cellPhase;            // 13370: 0..3
  int16_t overlayContent;       // 13372: palm message 0..61, 255 the level map
  uint8_t pad13374[2];
  PtrSlot roomMap;              // 13376: set again at every room entry
  PtrSlot roomRecord;           // 13380
  PtrSlot roomItems;            // 13384
  PtrSlot roomDoors;            // 13388
  PtrSlot roomEnemies;          // 13392
  int16_t playerVisible;        // 13396: 1 drawn; blinks 1 / -1 after a spawn
  int16_t playerFrame;          // 13398
  int16_t playerFacing;         // 13400: 0 right, 1 left
  int16_t fallCount;            // 13402: frames fallen
  int16_t onPole;               // 13404
  int16_t climbKind;            // 13406: 0 none, 1 ladder, 2 rope
  int16_t jumpPhase;            // 13408: 0, or 1..5 rising
  int16_t playerX;              // 13410: left edge, play-field pixels
  int16_t playerY;              // 13412: top edge
  int16_t checkpointX;          // 13414: respawn point
  int16_t checkpointY;          // 13416
  int16_t checkpointColumn;     // 13418
  int16_t checkpointRow;        // 13420
  int16_t deathKind;            // 13422: 0 alive, 1..4
  uint32_t deathStart;          // 13424: SysGetTime at the start of dying
  int16_t enemyBlocked;         // 13428: result of the last enemy step test
  int16_t villainX;             // 13430: story scenes
  int16_t villainY;             // 13432
  int16_t villainFrame;         // 13434
  int16_t enemyX[5];            // 13436
  uint8_t pad13446[2];
  int16_t waveIndex;            // 13448
  int16_t waveTick;             // 13450
  int16_t menuSelection;        // 13452
  int16_t dialog;               // 13454: 0 pause menu; 11, 55, 99 dialogs
  uint8_t pad13456[2];
  int16_t completePhase;        // 13458
  int16_t entryLetter;          // 13460
  int16_t entryCursor;          // 13462
  uint8_t pad13464[2];
  int16_t entryIndex;           // 13466
  uint32_t deathProgress;       // 13468
  uint32_t spawnTime;           // 13472: SysGetSeconds
  uint32_t shotTime;            // 13476
  uint32_t timeMark;            // 13480: SysGetSeconds
  uint32_t popupStart;          // 13484: SysGetTime
  PtrSlot imageTable[IMAGE_SLOTS];          // 13488: loaded images (live in GameLinks)
  PtrSlot levelDataTable[LEVEL_DATA_SLOTS]; // 13888: loaded level data
  WipeState wipe;               // 13932: screen wipe state (game/draw)
  SoundRecord sound;            // 13944: the sound state (game/sound)
  int16_t songCycle[8];         // 33672: level songs in turn
  int8_t songIndex;             // 33688: next SongCycle entry, 0..7
  uint8_t pad33689;
  int16_t reserved1;            // 33690: 0 at every start
  int16_t reserved2;            // 33692
  uint8_t resumed;              // 33694: 1 from a resume until the next room entry
  uint8_t layoutMark;           // 33695: 1 in a valid record
  uint8_t layoutMark2;          // 33696: 0 in a valid record
  uint8_t pad33697[3];
};

static_assert(sizeof(GameRecord) == GAME_RECORD_SIZE);
// Every listed field at its offset with its width in bytes.
#define QUIB_AT(field, offset, width) \
  static_assert(offsetof(GameRecord, field) == (offset) && sizeof(GameRecord::field) == (width), #field)
QUIB_AT(recordReady, 0, 1);
QUIB_AT(hiscoreScores, 8, 10);
QUIB_AT(hiscoreNames, 20, 20);
QUIB_AT(savedMusicVolume, 44, 1);
QUIB_AT(savedEffectVolume, 45, 1);
QUIB_AT(savedSongIndex, 46, 1);
QUIB_AT(gameScreen, 48, 4);
QUIB_AT(screenPitch, 52, 2);
QUIB_AT(screenRows, 54, 2);
QUIB_AT(screenPixels, 56, 4);
QUIB_AT(gameScreenCopy, 64, 4);
QUIB_AT(screenPitchCopy, 68, 2);
QUIB_AT(screenRowsCopy, 70, 2);
QUIB_AT(screenPixelsCopy, 72, 4);
QUIB_AT(cleanBuffer, 76, 4);
QUIB_AT(cleanWidth, 80, 2);
QUIB_AT(cleanHeight, 82, 2);
QUIB_AT(cleanPixels, 84, 4);
QUIB_AT(savedFrame, 88, 4);
QUIB_AT(savedWidth, 92, 2);
QUIB_AT(savedHeight, 94, 2);
QUIB_AT(savedPixels, 96, 4);
QUIB_AT(roomStore, 100, 4);
QUIB_AT(roomStoreWidth, 104, 2);
QUIB_AT(roomStoreHeight, 106, 2);
QUIB_AT(roomStorePixels, 108, 4);
QUIB_AT(frameOriginX, 112, 2);
QUIB_AT(frameOriginY, 114, 2);
QUIB_AT(stylusOffsetX, 116, 2);
QUIB_AT(stylusOffsetY, 118, 2);
QUIB_AT(onEnter, 120, 4);
QUIB_AT(onStylus, 124, 4);
QUIB_AT(onKey, 128, 4);
QUIB_AT(onTick, 132, 4);
QUIB_AT(onLeave, 136, 4);
QUIB_AT(stylusX, 140, 2);
QUIB_AT(stylusY, 142, 2);
QUIB_AT(stylusDown, 144, 1);
QUIB_AT(buttonsNow, 148, 4);
QUIB_AT(buttonsPrev, 152, 4);
QUIB_AT(pendingKeys, 156, 4);
QUIB_AT(introState, 162, 2);
QUIB_AT(menuState, 164, 2);
QUIB_AT(hiscoreState, 168, 2);
QUIB_AT(playState, 170, 2);
QUIB_AT(endingState, 172, 2);
QUIB_AT(rowWipeActive, 174, 2);
QUIB_AT(columnWipeActive, 176, 2);
QUIB_AT(score, 178, 2);
QUIB_AT(levelStartScore, 180, 2);
QUIB_AT(popupPoints, 182, 2);
QUIB_AT(lives, 184, 2);
QUIB_AT(health, 186, 2);
QUIB_AT(treasureCount, 188, 2);
QUIB_AT(roomCount, 190, 2);
QUIB_AT(secretCount, 192, 2);
QUIB_AT(killCount, 194, 2);
QUIB_AT(weapon, 196, 2);
QUIB_AT(ammo, 198, 2);
QUIB_AT(shotX, 200, 2);
QUIB_AT(shotY, 202, 2);
QUIB_AT(shotStep, 204, 2);
QUIB_AT(lightKind, 206, 2);
QUIB_AT(lightRooms, 208, 2);
QUIB_AT(roomColumn, 210, 2);
QUIB_AT(roomRow, 212, 2);
QUIB_AT(keySlots, 214, 12);
QUIB_AT(level, 228, 2);
QUIB_AT(levelWidth, 230, 2);
QUIB_AT(levelHeight, 232, 2);
QUIB_AT(rooms, 234, 13130);
QUIB_AT(animTick, 13364, 2);
QUIB_AT(overlayFrame, 13366, 2);
QUIB_AT(overlayOpen, 13368, 2);
QUIB_AT(cellPhase, 13370, 2);
QUIB_AT(overlayContent, 13372, 2);
QUIB_AT(roomMap, 13376, 4);
QUIB_AT(roomRecord, 13380, 4);
QUIB_AT(roomItems, 13384, 4);
QUIB_AT(roomDoors, 13388, 4);
QUIB_AT(roomEnemies, 13392, 4);
QUIB_AT(playerVisible, 13396, 2);
QUIB_AT(playerFrame, 13398, 2);
QUIB_AT(playerFacing, 13400, 2);
QUIB_AT(fallCount, 13402, 2);
QUIB_AT(onPole, 13404, 2);
QUIB_AT(climbKind, 13406, 2);
QUIB_AT(jumpPhase, 13408, 2);
QUIB_AT(playerX, 13410, 2);
QUIB_AT(playerY, 13412, 2);
QUIB_AT(checkpointX, 13414, 2);
QUIB_AT(checkpointY, 13416, 2);
QUIB_AT(checkpointColumn, 13418, 2);
QUIB_AT(checkpointRow, 13420, 2);
QUIB_AT(deathKind, 13422, 2);
QUIB_AT(deathStart, 13424, 4);
QUIB_AT(enemyBlocked, 13428, 2);
QUIB_AT(villainX, 13430, 2);
QUIB_AT(villainY, 13432, 2);
QUIB_AT(villainFrame, 13434, 2);
QUIB_AT(enemyX, 13436, 10);
QUIB_AT(waveIndex, 13448, 2);
QUIB_AT(waveTick, 13450, 2);
QUIB_AT(menuSelection, 13452, 2);
QUIB_AT(dialog, 13454, 2);
QUIB_AT(completePhase, 13458, 2);
QUIB_AT(entryLetter, 13460, 2);
QUIB_AT(entryCursor, 13462, 2);
QUIB_AT(entryIndex, 13466, 2);
QUIB_AT(deathProgress, 13468, 4);
QUIB_AT(spawnTime, 13472, 4);
QUIB_AT(shotTime, 13476, 4);
QUIB_AT(timeMark, 13480, 4);
QUIB_AT(popupStart, 13484, 4);
QUIB_AT(imageTable, 13488, 400);
QUIB_AT(levelDataTable, 13888, 44);
QUIB_AT(wipe, 13932, 12);
QUIB_AT(sound, 13944, 19728);
QUIB_AT(songCycle, 33672, 16);
QUIB_AT(songIndex, 33688, 1);
QUIB_AT(reserved1, 33690, 2);
QUIB_AT(reserved2, 33692, 2);
QUIB_AT(resumed, 33694, 1);
QUIB_AT(layoutMark, 33695, 1);
QUIB_AT(layoutMark2, 33696, 1);
#undef QUIB_AT

// Screen callbacks.
using ScreenRoutine = void (*)();
using ScreenStylusRoutine = void (*)(int16_t x, int16_t y);
using ScreenKeyRoutine = void (*)(uint8_t code);

// The run-time addresses that the record image keeps only as zero slots.
struct GameLinks {
  ScreenRoutine onEnter;
  ScreenStylusRoutine onStylus;
  ScreenKeyRoutine onKey;
  ScreenRoutine onTick;
  ScreenRoutine onLeave;
  Surface* gameScreen;          // the engine's screen surface
  uint8_t* screenPixels;
  Surface* cleanBuffer;
  uint8_t* cleanPixels;
  Surface* savedFrame;
  uint8_t* savedPixels;
  Surface* roomStore;
  uint8_t* roomStorePixels;
  uint8_t* roomMap;             // current room map in the room store
  uint8_t* roomRecord;          // current room record in rooms
  uint8_t* roomItems;           // roomRecord + 5
  uint8_t* roomDoors;           // roomRecord + 55
  uint8_t* roomEnemies;         // roomRecord + 105
  void* imageTable[IMAGE_SLOTS];           // loaded image resources by slot
  void* levelDataTable[LEVEL_DATA_SLOTS];  // loaded level data
  uint8_t* wipeTarget;          // pixels a running wipe writes to, addressed as a frame
  const uint8_t* wipeSource;    // the 160 x 160 picture it reveals; null reveals index 0
};

GameRecord* GameRec();   // the registered record (SysGetGameRecord)
GameLinks* GameLink();   // its run-time addresses

void GameStart();        // the start event: assets, sound, the game screen
void GameShutdown();     // the quit event: leaves the screen, frees the assets

// The constants of one level.
struct LevelInfo {
  const char* name;
  int16_t width, height;          // rooms
  int16_t startColumn, startRow;  // first room
  int16_t startX, startY;         // hero's top-left corner, play-field pixels
  int16_t introSong;              // module header
};
enum : int16_t { LEVEL_COUNT = 5 };
const LevelInfo* LevelGet(int16_t level);  // levels 1..5; null for any other
// Loads the current level for PLAY_LOAD, PLAY_RESUME_ROOM or PLAY_RESUME_DYING
// and moves playState on to PLAY_INTRO, PLAY_ENTER_ROOM or PLAY_DYING.
void LevelLoad();

// ImageTable slots the play code draws from.
enum : uint8_t {
  IMG_HUD_TOP = 7,        // 1045, 160 x 20
  IMG_HUD_BOTTOM = 8,     // 1050, 160 x 10
  IMG_KEYS = 46,          // 1310, keys 3..6, 15 x 15 frames
  IMG_LIGHTS = 48,        // 1330, torch, lamp, level map
  IMG_WEAPON_FIRST = 50,  // 1350..1390, weapons 49..53
  IMG_LIFE = 81,          // 1630, 10 x 10
  IMG_HEALTH_BAR = 82,    // 1640, 50 x 5
  IMG_MORE_LIVES = 83,    // 1650, 5 x 5
};

enum : int16_t {
  SCORE_SHOWN_MAX = 9999,
  KEY_SLOTS = 6,
  ITEM_KEY_FIRST = 3,     // key item types 3..6
  ITEM_KEY_LAST = 6,
  ITEM_WEAPON_KNIFE = 49, // weapons 49..53; 50..53 fire shots
  ITEM_WEAPON_LAST = 53,
};

// HUD: the two bars around the room, drawn into the play field.
void HudDrawTop();       // keys and score; copies the bar into cleanBuffer and savedFrame
void HudDrawBottom();    // health, lives, light and weapon
