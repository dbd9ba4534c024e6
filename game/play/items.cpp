// SPDX-License-Identifier: GPL-3.0-or-later
// Items: what each type looks like, what taking it does, and the drawing of
// a room's items.
#include "game/play/play.h"

namespace {
// Describes the item types in one table, which serves both to draw a room's items and to carry out
// what taking one does. ItemTake finds the items within the hero's reach and hands them to Take,
// which looks up the entry and picks a handler by type. The handlers change the game record, clear
// the item's present mark, restore the background and redraw the HUD. Points given through
// ItemAddPoints also feed the popup.
enum : uint8_t {
  IMG_TREASURES = 45,     // 1300
  IMG_KEY_ITEMS = 46,     // 1310
  IMG_HEALTH = 47,        // 1320
  IMG_LIGHT_ITEMS = 48,   // 1330: torch, lamp, level map
  IMG_PALM = 49,          // 1340: palm, extra life
  IMG_KNIFE = 50,         // 1350..1390: weapons 49..53
  IMG_NONE = 0xFF,
  SFX_NONE = 0xFF,
  KEY_SLOTS_USED = 5,     // slots 0..4 carry keys; slot 5 stays 0
};

enum : int16_t {
  LIGHT_ROOMS_TORCH = 8,
  LIGHT_ROOMS_LAMP = 5,
  KEY_POINTS = 3,
  PALM_SCORE = 3,
  MAP_SCORE = 5,
  EXTRA_LIFE_POINTS = 5,
  WEAPON_POINTS = 3,
};

// One item type: its image frame, the rectangle restored when it is taken,
// its effect and its number (points, health, light rooms or shots).
struct ItemKind {
  uint8_t type;
  uint8_t slot;            // ImageTable slot; IMG_NONE: not drawn
  // Frames are stacked downwards in a shared image; this is the row where the type's own frame
  // starts.
  int16_t firstRow;
  int16_t width, height;
  // Kept apart from the drawn size: a torch is drawn 15 x 15 but 16 x 16 is restored, and the
  // types without an image still have a rectangle.
  int16_t restoreWidth, restoreHeight;
  uint8_t effect;          // SFX_*; SFX_NONE
  int16_t amount;
  int16_t ammoLimit;       // weapons: taken only while ammo is at most this
};

// KindOf searches by type, so the order is free, but a type needs a single entry because the first
// match wins.
constexpr ItemKind kItems[] = {
    {ITEM_TORCH, IMG_LIGHT_ITEMS, 0, 15, 15, 16, 16, SFX_LIGHT, LIGHT_ROOMS_TORCH, 0},
    {ITEM_LAMP, IMG_LIGHT_ITEMS, 15, 15, 15, 16, 16, SFX_LIGHT, LIGHT_ROOMS_LAMP, 0},
    {3, IMG_KEY_ITEMS, 0, 15, 15, 16, 16, SFX_KEY, KEY_POINTS, 0},
    {4, IMG_KEY_ITEMS, 15, 15, 15, 16, 16, SFX_KEY, KEY_POINTS, 0},
    {5, IMG_KEY_ITEMS, 30, 15, 15, 16, 16, SFX_KEY, KEY_POINTS, 0},
    {6, IMG_KEY_ITEMS, 45, 15, 15, 16, 16, SFX_KEY, KEY_POINTS, 0},
    {17, IMG_TREASURES, 0, 10, 15, 10, 15, SFX_TREASURE_17, 5, 0},
    {18, IMG_TREASURES, 15, 10, 15, 10, 15, SFX_TREASURE_18, 10, 0},
    {19, IMG_TREASURES, 30, 10, 15, 10, 15, SFX_TREASURE_19_20, 5, 0},
    {20, IMG_TREASURES, 45, 10, 15, 10, 15, SFX_TREASURE_19_20, 10, 0},
    {21, IMG_TREASURES, 60, 10, 15, 10, 15, SFX_TREASURE_21, 10, 0},
    {22, IMG_TREASURES, 75, 10, 15, 10, 15, SFX_TREASURE_22, 20, 0},
    {23, IMG_TREASURES, 90, 10, 15, 10, 15, SFX_TREASURE_23, 10, 0},
    {24, IMG_TREASURES, 105, 10, 15, 10, 15, SFX_TREASURE_24, 20, 0},
    {25, IMG_TREASURES, 120, 10, 15, 10, 15, SFX_TREASURE_25, 15, 0},
    {26, IMG_TREASURES, 135, 10, 15, 10, 15, SFX_TREASURE_26, 25, 0},
    {27, IMG_NONE, 0, 0, 0, 10, 15, SFX_NONE, 0, 0},
    {28, IMG_NONE, 0, 0, 0, 10, 15, SFX_NONE, 0, 0},
    {29, IMG_NONE, 0, 0, 0, 10, 15, SFX_NONE, 0, 0},
    {30, IMG_NONE, 0, 0, 0, 10, 15, SFX_NONE, 0, 0},
    {31, IMG_NONE, 0, 0, 0, 10, 15, SFX_NONE, 0, 0},
    {32, IMG_NONE, 0, 0, 0, 10, 15, SFX_NONE, 0, 0},
    {33, IMG_HEALTH, 45, 10, 15, 10, 15, SFX_HEALTH_SMALL, 75, 0},
    {34, IMG_HEALTH, 30, 10, 15, 10, 15, SFX_HEALTH_SMALL, 50, 0},
    {35, IMG_HEALTH, 0, 10, 15, 10, 15, SFX_HEALTH_BIG, 15, 0},
    {36, IMG_HEALTH, 15, 10, 15, 10, 15, SFX_HEALTH_BIG, 25, 0},
    {ITEM_WEAPON_KNIFE, IMG_KNIFE, 0, 16, 10, 16, 10, SFX_WEAPON, 0, 1},
    {50, IMG_KNIFE + 1, 0, 14, 10, 14, 10, SFX_WEAPON, 1, 1},
    {51, IMG_KNIFE + 2, 0, 28, 10, 28, 10, SFX_WEAPON, 3, 3},
    {52, IMG_KNIFE + 3, 0, 21, 10, 21, 10, SFX_WEAPON, 5, 5},
    {53, IMG_KNIFE + 4, 0, 14, 10, 14, 10, SFX_WEAPON, 8, 8},
    {ITEM_PALM, IMG_PALM, 0, 10, 15, 10, 15, SFX_PALM_OR_MAP, PALM_SCORE, 0},
    {ITEM_MAP, IMG_LIGHT_ITEMS, 30, 15, 15, 15, 15, SFX_PALM_OR_MAP, MAP_SCORE, 0},
    {ITEM_LIFE, IMG_PALM, 15, 10, 15, 10, 15, SFX_EXTRA_LIFE, EXTRA_LIFE_POINTS, 0},
};

// Null for a type without an entry; Take and RoomDrawItems then leave the item alone.
const ItemKind* KindOf(uint8_t type) {
  for (const ItemKind& kind : kItems) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

// The coordinates are unsigned, so the upper bounds are enough.
bool InPlayField(uint8_t x, uint8_t y) { return x < OBJECT_COLUMNS && y < OBJECT_ROWS; }

bool Between(int value, int first, int last) { return value >= first && value <= last; }

void Effect(uint8_t effect) {
  if (effect != SFX_NONE) SfxPlay(effect);
}

// The item's rectangle back from cleanBuffer, on the screen and in savedFrame.
void Restore(const ItemRecord& item, const ItemKind& kind) {
  GameLinks* links = GameLink();
  int16_t x = int16_t(CELL_SIZE * item.x), y = int16_t(CELL_SIZE * item.y);
  DrawCopyBlock(links->cleanPixels, kind.restoreWidth, kind.restoreHeight, links->screenPixels, x, y);
  DrawCopyBlock(links->cleanPixels, kind.restoreWidth, kind.restoreHeight, links->savedPixels, x, y);
}

// Replaces the light he holds, with its rooms: a lamp taken with 7 torch rooms left gives 5 rooms,
// not 12.
void TakeLight(GameRecord* rec, ItemRecord& item, const ItemKind& kind) {
  Effect(kind.effect);
  item.present = 0;
  rec->lightKind = item.type == ITEM_TORCH ? LIGHT_TORCH : LIGHT_LAMP;
  rec->lightRooms = kind.amount;
  Restore(item, kind);
  HudDrawBottom();
}

// Into the first free slot of the five; with all five full the key stays.
void TakeKey(GameRecord* rec, ItemRecord& item, const ItemKind& kind) {
  for (int j = 0; j < KEY_SLOTS_USED; j++) {
    // Only a slot holding 0 is free. The break below ends the search after one slot, or the same
    // key would fill the others too.
    if (rec->keySlots[j] != 0) continue;
    Effect(kind.effect);
    ItemAddPoints(kind.amount);
    item.present = 0;
    rec->keySlots[j] = item.type;
    Restore(item, kind);
    break;
  }
  // Runs even when no slot was free. It also compacts the slots, so the key may move from the slot
  // it was just given.
  HudDrawTop();
}

// Treasures, the blank types and health.
void TakeValuable(GameRecord* rec, ItemRecord& item, const ItemKind& kind) {
  item.present = 0;
  Restore(item, kind);
  Effect(kind.effect);
  // The blank types have amount 0 and SFX_NONE, so they bring neither points nor sound, yet they
  // are still removed and their rectangle restored.
  if (Between(item.type, ITEM_TREASURE_FIRST, ITEM_TREASURE_LAST)) {
    ItemAddPoints(kind.amount);
    rec->treasureCount++;
  } else if (Between(item.type, ITEM_HEALTH_FIRST, ITEM_HEALTH_LAST)) {
    // Added up as int and capped before it is narrowed to the record's 16 bits.
    int health = rec->health + kind.amount;
    rec->health = int16_t(health > HEALTH_MAX ? HEALTH_MAX : health);
  }
  HudDrawTop();
  HudDrawBottom();
}

// A palm message outside the text's range, or any other number, opens nothing.
void TakeOverlay(GameRecord* rec, ItemRecord& item, const ItemKind& kind) {
  item.present = 0;
  // The map has a fixed overlay and ignores its message field; for a palm the message number
  // itself is the content.
  int16_t content = item.type == ITEM_MAP ? int16_t(OVERLAY_LEVEL_MAP) : int16_t(item.message);
  if (item.type == ITEM_MAP || item.message <= PALM_MESSAGE_LAST) {
    rec->playState = PLAY_OVERLAY;
    rec->overlayContent = content;
    rec->overlayOpen = 0;
  }
  Effect(kind.effect);
  // Added straight to the score, so a palm or a map does not start the points popup as
  // ItemAddPoints would.
  rec->score = int16_t(rec->score + kind.amount);
  Restore(item, kind);
  HudDrawTop();
}

void TakeExtraLife(GameRecord* rec, ItemRecord& item, const ItemKind& kind) {
  item.present = 0;
  Effect(kind.effect);
  ItemAddPoints(kind.amount);
  // Lives show in the bottom bar and the points in the top one, hence both are redrawn.
  rec->lives++;
  Restore(item, kind);
  HudDrawBottom();
  HudDrawTop();
}

void TakeWeapon(GameRecord* rec, ItemRecord& item, const ItemKind& kind) {
  // Type 52 has limit 5: with 6 shots left it stays in the room and nothing changes. With 5 or
  // fewer it is taken. The test looks at the shots alone, whichever weapon he holds.
  if (rec->ammo > kind.ammoLimit) return;
  Effect(kind.effect);
  // For weapons the table's amount is the number of shots, so the points come from a constant.
  ItemAddPoints(WEAPON_POINTS);
  rec->weapon = item.type;
  item.present = 0;
  // Set, not added: taking type 53 with 8 shots left still gives 8.
  rec->ammo = kind.amount;
  Restore(item, kind);
  HudDrawBottom();
  HudDrawTop();
}

// The treasure-to-health range also covers the blank types between them. A type that matches no
// branch changes nothing.
void Take(GameRecord* rec, ItemRecord& item) {
  const ItemKind* kind = KindOf(item.type);
  if (kind == nullptr) return;
  if (item.type == ITEM_TORCH || item.type == ITEM_LAMP) {
    TakeLight(rec, item, *kind);
  } else if (Between(item.type, ITEM_KEY_FIRST, ITEM_KEY_LAST)) {
    TakeKey(rec, item, *kind);
  } else if (Between(item.type, ITEM_TREASURE_FIRST, ITEM_HEALTH_LAST)) {
    TakeValuable(rec, item, *kind);
  } else if (item.type == ITEM_PALM || item.type == ITEM_MAP) {
    TakeOverlay(rec, item, *kind);
  } else if (item.type == ITEM_LIFE) {
    TakeExtraLife(rec, item, *kind);
  } else if (Between(item.type, ITEM_WEAPON_KNIFE, ITEM_WEAPON_LAST)) {
    TakeWeapon(rec, item, *kind);
  }
}
}  // namespace

void ItemAddPoints(int16_t points) {
  GameRecord* rec = GameRec();
  rec->score = int16_t(rec->score + points);
  // Points add up in the popup and restart its time: 5 and then 10 make 15, unless it was cleared
  // in between.
  rec->popupPoints = int16_t(rec->popupPoints + points);
  uint32_t now = SysGetTime();
  rec->popupStart = now != 0 ? now : 1;  // 0 means no popup
}

void ItemTake() {
  GameRecord* rec = GameRec();
  ItemRecord* items = RoomItems();
  if (items == nullptr) return;
  int heroX = rec->playerX / CELL_SIZE, heroY = rec->playerY / CELL_SIZE;
  // One call can take several items, and a later slot sees what an earlier one changed, such as
  // the ammo that TakeWeapon tests.
  for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
    ItemRecord& item = items[i];
    if (item.present != 1 || !InPlayField(item.x, item.y)) continue;
    // An item at column 10, row 8 is taken with the hero in columns 9 to 11 and in row 7 or 8.
    if (Between(heroX, item.x - 1, item.x + 1) && (heroY == item.y || heroY == item.y - 1)) Take(rec, item);
  }
}

// Draws to the screen buffer only. Taken items, cells outside the play field and types without an
// image are skipped.
void RoomDrawItems(const ItemRecord* items) {
  if (items == nullptr) return;
  for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
    const ItemRecord& item = items[i];
    if (item.present != 1 || !InPlayField(item.x, item.y)) continue;
    const ItemKind* kind = KindOf(item.type);
    if (kind == nullptr || kind->slot == IMG_NONE) continue;
    // Asks for the rows down to the end of this frame, not the whole sheet: type 22 needs 75 + 15
    // = 90.
    const uint8_t* image = RoomImage(kind->slot, kind->width, int16_t(kind->firstRow + kind->height));
    if (image == nullptr) continue;
    DrawSprite(image, kind->width, kind->height, kind->firstRow, GameLink()->screenPixels,
               int16_t(CELL_SIZE * item.x), int16_t(CELL_SIZE * item.y));
  }
}
