// SPDX-License-Identifier: GPL-3.0-or-later
// Play: levels, rooms, the hero, enemies, items and the HUD.
#pragma once

#include <cstdint>

#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/formats/formats.h"
#include "game/record/record.h"
#include "game/sound/sound.h"

// Play-state words (playState).
enum : int16_t {
  PLAY_START = 1,
  PLAY_LOAD = 2,
  PLAY_INTRO = 3,
  PLAY_ENTER_ROOM = 4,
  PLAY_RUN = 5,
  PLAY_OVERLAY = 6,       // a palm message or the level map shows
  PLAY_PAUSE = 7,
  PLAY_GAME_OVER = 8,     // after the last life is lost
  PLAY_COMPLETE = 9,
  PLAY_DYING = 10,
  PLAY_RESUME_ROOM = 22,
  PLAY_MENU = 107,
  PLAY_GAME_OVER_WAIT = 108,
  PLAY_RESUME_DYING = 210,
};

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

enum : int16_t {
  SCORE_SHOWN_MAX = 9999,
  KEY_SLOTS = 6,
  LIGHT_NONE = 0,         // lightKind
  LIGHT_TORCH = 1,
  LIGHT_LAMP = 2,
};

// HUD: the two bars around the room, drawn into the play field.
void HudDrawTop();       // keys and score; copies the bar into cleanBuffer and savedFrame
void HudDrawBottom();    // health, lives, light and weapon
void HudFlashHealth();   // the health bar lit white, over what HudDrawBottom drew

// ---------------------------------------------------------------------------
// Rooms: the tile codes of the room maps, the current room, cell lookups.
// Play writes a room record in four places only: RoomEnter (visited,
// secret), ItemTake (present), DoorTouch (closed) and the defeat of an enemy
// (direction). Nothing writes a room map.

// Cell codes and places of a room beyond those of the level data (TILE_*).
enum : uint8_t {
  TILE_TERRAIN_FIRST = 1,      // 1..TILE_WALL_LAST: terrain of the tile sets, walls
  TILE_SHOT_WALL_LAST = 223,   // shots and sight stop at 1..223
  ROOM_BOTTOM = ROOM_TOP + ROOM_HEIGHT - 1,  // last play-field pixel row of the room area
  OBJECT_COLUMNS = 32,         // object cells over the play field
  OBJECT_ROWS = 32,
  ROOM_BACKGROUND_FIRST = 1,   // RoomRecord::background 1..9
  ROOM_BACKGROUND_LAST = 9,
  ITEM_BLANK_FIRST = 27,       // 27..32: no image; taken like a treasure, with no effect
  ITEM_BLANK_LAST = 32,
  ITEM_FIREARM_FIRST = 50,     // weapons 50..53 fire shots
  DOOR_KEY_OFFSET = 2,         // door type t opens with key item type t + 2
};

// How a cell code behaves (RoomTileClass).
enum : uint8_t {
  TILE_CLASS_EMPTY = 0,
  TILE_CLASS_WALL,             // 1..224
  TILE_CLASS_SCENERY,          // 225..234
  TILE_CLASS_POLE,
  TILE_CLASS_ROPE,
  TILE_CLASS_LADDER_LEFT,
  TILE_CLASS_LADDER_RIGHT,
  TILE_CLASS_HAZARD,           // 239..244
  TILE_CLASS_BELT,             // 245, 246
  TILE_CLASS_FILLER,           // 247..249
  TILE_CLASS_PLATFORM,         // 250..255
};
uint8_t RoomTileClass(uint8_t code);  // TILE_CLASS_*

// Where the static tile of a code comes from.
struct TileSource {
  uint8_t slot;   // ImageTable slot; TILE_NO_IMAGE when the code draws nothing
  uint8_t tile;   // 5 x 5 tile number in that image (source row 5 * tile)
};
enum : uint8_t { TILE_NO_IMAGE = 0xFF };
// The static tile of a code on a level; animated codes (240, 242, 244, 245,
// 246), codes without a tile and platforms of tile sets outside 0..14 give
// TILE_NO_IMAGE.
TileSource RoomTileSource(uint8_t code, int16_t level);

// Room edges of the hero's position: beyond them he passes to the next room.
enum : int16_t {
  ROOM_EDGE_LEFT = 2,          // playerX below this: the room to the left
  ROOM_EDGE_RIGHT = 147,       // playerX above this: the room to the right
  ROOM_EDGE_TOP = 20,          // playerY below this: the room above
  ROOM_EDGE_BOTTOM = 134,      // playerY above this: the room below
};

// Rooms of the current level (levelWidth x levelHeight, at most
// LEVEL_MAX_ROOMS); 0 when the record's level size is not a valid one.
int16_t RoomCount();
int16_t RoomIndex(int16_t column, int16_t row);  // row * levelWidth + column; -1 outside the grid
RoomRecord* RoomRecordAt(int16_t index);         // in rooms; null outside the level
const uint8_t* RoomMapAt(int16_t index);         // in the room store; null outside the level or without a store
// Points roomMap, roomRecord, roomItems, roomDoors and roomEnemies (GameLinks)
// at room index; false, and the links untouched, outside the level.
bool RoomSetCurrent(int16_t index);
RoomRecord* RoomCurrent();        // the current room's record; null before the first entry
ItemRecord* RoomItems();          // its ten items; null likewise
DoorRecord* RoomDoors();          // its ten doors, gates and switches
EnemyRecord* RoomEnemies();       // its five enemies

// The map cell under play-field pixel (x, y); TILE_EMPTY outside the room
// area (x 0..159, y 20..149) or for a null map.
uint8_t RoomCellAt(const uint8_t* map, int16_t x, int16_t y);
// Box cell (i, j) of a hero with top-left corner (x, y): the cell under pixel
// (5 * (x div 5 + i), 5 * (y div 5 + j)). j 0..2 his rows, 3 the row he stands
// on, 4 the row below; i 0, 1 his columns, 2 the column to his right.
uint8_t RoomBoxCellAt(const uint8_t* map, int16_t x, int16_t y, int16_t i, int16_t j);
uint8_t RoomBoxCell(int16_t i, int16_t j);  // of the hero (playerX, playerY) in the current room

// The enemy step test: may an enemy on object row y step into column n
// walking in direction (ENEMY_LEFT, ENEMY_RIGHT)? Result in enemyBlocked, 0 free, 1
// blocked; rows outside the map block.
void RoomStepBlocked(const uint8_t* map, int16_t direction, int16_t column, int16_t row);

// Holds the hero inside the level: past an edge with no room beyond it and
// no exit through it (or past the top of grid row 0 or of an exit-up room)
// his position is set back to that edge, so he never leaves the grid and the
// cell lookups stay inside the room. Run before the room-edge step.
void RoomKeepHeroInside();

// An image of ImageTable slot when its block holds at least width x rows
// bytes; null otherwise, so a missing or cut resource is drawn as nothing.
const uint8_t* RoomImage(uint8_t slot, int16_t width, int16_t rows);

// Makes the room at (roomColumn, roomRow) current and draws it: checkpoint,
// visited and secret counts, lit or dark, the light used up unless resumed.
// A position outside the grid is first moved to its nearest room. Leaves
// playState at PLAY_RUN.
void RoomEnter();
void RoomDrawBackground(uint8_t background);  // 5 x 5 tiles of 32 x 32; nothing outside 1..9
void RoomDrawTiles(const uint8_t* map);       // the static tile of every cell
// One animation pass over the animated cells (flames, water, spikes, belts),
// from cleanBuffer to the screen and on into savedFrame; advances animTick.
void RoomAnimate(const uint8_t* map);
void RoomDrawItems(const ItemRecord* items);  // the ten items, those present
void RoomDrawDoors(const DoorRecord* doors);  // the ten doors, gates and switches by state

// ---------------------------------------------------------------------------
// Items, doors and switches.

enum : int16_t {
  HEALTH_MAX = 100,
  OVERLAY_LEVEL_MAP = 255,    // overlayContent of the level map; palm messages are 0..61
};

// Points that rise above the hero: score, popupPoints and popupStart =
// SysGetTime (1 at time 0, which means no popup), so points of pick-ups
// within a second of each other show as one sum.
void ItemAddPoints(int16_t points);
// The pick-up step: every present item the hero touches is taken by type.
void ItemTake();
// The door and switch step after a 2-pixel walking step; movingLeft is its direction.
void DoorTouch(bool movingLeft);

// ---------------------------------------------------------------------------
// The hero, the enemies and the shot.

// Death kinds (deathKind).
enum : int16_t {
  DEATH_NONE = 0,
  DEATH_HIT = 1,          // health used up by enemies, water or spikes
  DEATH_FALL = 2,         // landing after too long a fall
  DEATH_BURN = 3,         // flames or lava
  DEATH_DROWN = 4,        // deep water
};

// Hero sizes, frames and limits (play-field pixels, frames of the hero image).
enum : int16_t {
  HERO_WIDTH = 10,
  HERO_HEIGHT = 15,
  HERO_FRAMES = 23,
  HERO_FRAME_FALL = 0,         // walking cycle 0..6; 0 also while falling
  HERO_FRAME_STAND = 1,
  HERO_FRAME_WALK_LAST = 6,
  HERO_FRAME_LADDER_FIRST = 7, // 7..10
  HERO_FRAME_LADDER_LAST = 10,
  HERO_FRAME_ROPE_FIRST = 11,  // 11..12; 11 also on a pole
  HERO_FRAME_ROPE_LAST = 12,
  HERO_FRAME_BURN_FIRST = 13,  // 13..17; 17 is what is left, also sinking
  HERO_FRAME_REMAINS = 17,
  HERO_FRAME_CRUSH_FIRST = 18, // 18..20
  HERO_FRAME_CRUSH_LAST = 20,
  HERO_FRAME_WOUNDED = 3,      // alternates with 13 while dying of wounds
  HERO_FACING_RIGHT = 0,       // playerFacing
  HERO_FACING_LEFT = 1,
  CLIMB_NONE = 0,              // climbKind
  CLIMB_LADDER = 1,
  CLIMB_ROPE = 2,
  JUMP_PHASES = 5,             // jumpPhase 1..5 while rising
  FALL_DEADLY = 20,            // landing after more frames of falling than this kills
  LIVES_AT_START = 5,
  SPAWN_PROTECTION = 3,        // seconds without harm from enemies and 240/242/244
  SPAWN_BLINK = 4,             // seconds of blinking
  POPUP_DURATION = 100,        // hundredths the pick-up number rises
};

// The hero's box cells (RoomBoxCell): columns of his two halves and the one
// ahead of him, rows of his head, middle and feet, the ground and below.
enum : int16_t {
  BOX_LEFT = 0,
  BOX_RIGHT = 1,
  BOX_AHEAD = 2,
  BOX_HEAD = 0,
  BOX_MIDDLE = 1,
  BOX_FEET = 2,
  BOX_GROUND = 3,
  BOX_BELOW = 4,
};

// Enemies and the shot (enemy kinds, directions and record layout: game/formats).
enum : int16_t {
  ENEMY_KIND_STANDING = 1,     // the kind that never moves
  ENEMY_SIZE = 15,
  ENEMY_FRAMES = 4,
  ENEMY_KILL_POINTS = 15,
  SHOT_SIZE = 5,
  SHOT_STEP = 5,               // pixels per frame
  SHOT_KINDS = 4,              // shot frames of weapons 50..53
};

// ImageTable slots of the moving sprites.
enum : uint8_t {
  IMG_SHOT = 44,               // 1290, shots of weapons 50..53, 5 x 5
  IMG_HERO = 59,               // 1500, 23 frames of 10 x 15
  IMG_ENEMY_BEFORE_FIRST = 62, // kind k is slot 62 + k (1515 + 5 k), 4 frames of 15 x 15
};

// One enemy kind: how it moves and what its touch costs.
struct EnemyKind {
  int16_t chaseSpeed;  // pixels per step when chasing; 0: never turns towards the hero
  int16_t damage;      // health per frame of contact
};
const EnemyKind* EnemyKindGet(int16_t kind);  // kinds 1..ENEMY_KINDS; null for any other

// True for a record of a kind 1..15 walking left or right; defeated enemies,
// empty slots and records of any other kind or direction take no part in play.
bool EnemyActive(const EnemyRecord& enemy);
int16_t EnemyFrame();  // animation frame of every enemy this frame: animTick / 2

// Draws enemy frame 0..3 of a kind at (x, y) in the frame: direction 1 as
// drawn, 2 mirrored; hit draws the white silhouette. Nothing for a kind,
// direction or frame out of range.
void EnemyDraw(int16_t kind, int16_t direction, int16_t frame, int16_t x, int16_t y, bool hit);
// The room's five enemies (records of 5 bytes): with move, erased, moved
// and drawn; without, only drawn again. Kind 1 is erased by the first call
// and drawn by the second.
void EnemyUpdate(EnemyRecord* enemies, bool move);
void EnemyContact();   // the hero touching enemies (knife kill, damage)
void ShotUpdate();     // the flying shot and firing

void PlayerUpdate();   // one frame of play in PLAY_RUN
// Its steps (player_*.cpp), in the order they run.
void PlayerHoldInField();            // position, phases and facing from outside held to their ranges
void PlayerErase();                  // the hero and his pick-up number, from savedFrame
bool PlayerGravity();                // falling, landing, poles; false when a pole caught him
void PlayerBelts();                  // carried by conveyor belts
void PlayerHazards();                // flames, water, spikes, lava, deep water under his feet
bool PlayerRoomEdges();              // true when he left the room (or the level) this frame
uint32_t PlayerButtons();            // the frame's buttons as the movement reads them
void PlayerJump(uint32_t buttons);   // jump start and rise
bool PlayerClimb(uint32_t buttons);  // ladders and ropes; false when walking is skipped
void PlayerWalk(uint32_t buttons);   // walking, footsteps, doors and switches
void PlayerDraw();     // the hero and the pick-up popup; PLAY_DYING once deathKind is set
// Hero frame 0..22 at (x, y), mirrored when facing left; nothing for another frame.
void PlayerDrawFrame(int16_t frame, int16_t x, int16_t y);
// The hurt flash (option hurt-flash, hurt_flash.cpp), once per drawn frame of
// play: true when the hero is drawn lit this frame; it lights the health bar
// too. Always false with the option off.
bool PlayerHurtFlash();
void PlayerHurtFlashReset();  // at a room entry, which draws the bars anew: no flash, the health as it is
void PlayerDying();    // one frame of the death animation; PlayerRespawn at its end
void PlayerRespawn();  // back to the checkpoint with a life less, or PLAY_GAME_OVER

bool PlayProtected();  // true for the first seconds after a (re)spawn

// ---------------------------------------------------------------------------
// The play screen: its state machine, the pause menu, the overlays, game
// over, and the level intro and completion screens.

void PlayScreenTick();  // the play page: one frame of the state in playState

// A new press: buttonsNow nonzero and unlike buttonsPrev, or the stylus down.
bool PlayNewPress();
// A new word: buttonsNow nonzero and unlike buttonsPrev.
bool PlayNewWord();
// An image by resource number when its ImageTable block holds w x rows
// bytes; null for a missing, cut or uncatalogued one.
const uint8_t* PlayImage(ResourceId id, int16_t w, int16_t rows);
// Tile 0..n of tile set 0..TILE_SETS - 1 (5 x 5, one frame per tile) at (x, y) as a sprite.
void PlayDrawTile(int16_t tileSet, int16_t tile, int16_t x, int16_t y);
// The frame as it was before the pause menu or an overlay: savedFrame and both bars.
void PlayRestoreFrame();

// Pause menu (menuSelection) and dialogs (dialog).
enum : int16_t {
  PAUSE_RESUME = 0,
  PAUSE_MUSIC = 1,
  PAUSE_SOUND = 2,
  PAUSE_RESTART = 3,
  PAUSE_MAIN_MENU = 4,
  PAUSE_QUIT = 5,
  PAUSE_ENTRIES = 6,
  DIALOG_NONE = 0,          // the menu itself
  DIALOG_RESTART = 11,
  DIALOG_MAIN_MENU = 55,
  DIALOG_QUIT = 99,
  DIALOG_NO = 0,            // menuSelection in a dialog
  DIALOG_YES = 1,
  VOLUME_STEP = 16,         // volumes cycle 0, 16, 32, 48, 64
  PAUSE_OPEN = 35,          // overlayOpen once the pause menu is open
  OVERLAY_OPEN = 50,        // once a palm message or the level map is open
  OVERLAY_OPEN_STEP = 6,    // overlayOpen per frame of opening
  OVERLAY_DRAWN = 100,      // overlayOpen after the palm message is drawn
  PLAY_CLICK = 26,          // effect of the menu and dialog buttons
};

void PlayPauseMenu();     // PLAY_MENU: opening, entries, volumes, dialogs, resume
// The volume after one step up or down the cycle; other values stay.
int16_t PlayVolumeStep(int16_t volume, bool up);
// One frame of opening a box at the frame's middle to half-height open + 6.
void PlayOpenStep();
void PlayOverlay();       // PLAY_OVERLAY: a palm message or the level map
// Play-field place of room (column, row) on the level map; the three strips of level 4.
void PlayMapPlace(int16_t level, int16_t column, int16_t row, int16_t* x, int16_t* y);
void PlayGameOver();      // PLAY_GAME_OVER: the screen, its song, the time mark
void PlayGameOverWait();  // PLAY_GAME_OVER_WAIT: seven seconds or a press, then the hiscores

// Level intro and completion screens.
struct LevelScreens {
  ResourceId introBackdrop;     // 32 x 32 backdrop tiles
  ResourceId completeBackdrop;
  int16_t tileSet;              // tile set of the borders
  const char* firstWord;        // the level's name over two lines, at their x
  int16_t firstX;
  const char* secondWord;
  int16_t secondX;
};
const LevelScreens* LevelScreensGet(int16_t level);  // levels 1..5; null for any other

enum : int16_t {
  COMPLETE_FRESH = 1,       // completePhase: set by LevelLoad
  COMPLETE_BONUS = 2,       // the bonus given, the tallies still to draw
  COMPLETE_SHOWN = 3,       // the tallies drawn
  COMPLETE_RESUMED = 11,    // redraw after a program restart, no bonus
  INTRO_FRAMES = 32,        // overlayFrame of the intro cycles 0..31
  WAVE_TICKS = 17,          // waveTick cycles 0..16
};

// One frame of the intro over backdrop tiles (resource number) with borders from a tile set.
void LevelIntroDraw(ResourceId backdrop, int16_t tileSet);
// One frame of the completion screen, with the bonus given in phase 1 and
// the acknowledgement that loads the next level.
void LevelCompleteDraw(ResourceId backdrop, int16_t tileSet);
// The level bonus of the tallies: 3 (treasures + rooms) + 5 (kills + 2 secrets).
int32_t LevelBonus(int16_t treasures, int16_t rooms, int16_t secrets, int16_t kills);
// A border of tiles 3 and 4 of a tile set along row y, across the frame.
void LevelDrawBorder(int16_t tileSet, int16_t y);
