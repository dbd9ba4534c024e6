// The HUD: the top bar with keys and score, the bottom bar with health,
// lives, light and weapon.
#include "game/draw/draw.h"
#include "game/play/play.h"

namespace {
// Where each held weapon is drawn in the bottom bar.
struct WeaponPlace {
  int16_t width;
  int16_t x;
};
constexpr WeaponPlace kWeapons[] = {{16, 140}, {14, 138}, {28, 124}, {21, 131}, {14, 138}};
constexpr int16_t kWeaponHeight = 9;

const uint8_t* Image(uint8_t slot) { return static_cast<const uint8_t*>(GameLink()->imageTable[slot]); }

// One pass moves every gap one slot towards the end.
void CompactKeys(int16_t* slots) {
  for (int j = 0; j < KEY_SLOTS - 1; j++) {
    if (slots[j] == 0) {
      slots[j] = slots[j + 1];
      slots[j + 1] = 0;
    }
  }
}

void DrawScore(GameRecord* rec, uint8_t* screen) {
  if (rec->score > SCORE_SHOWN_MAX) rec->score = SCORE_SHOWN_MAX;
  char text[8];
  SysFormatInt(text, rec->score);
  int digits = 0;
  while (text[digits] != 0) digits++;
  int leading = digits < 4 ? 4 - digits : 0;
  for (int i = 0; i < leading; i++) DrawBigText("0", screen, static_cast<int16_t>(86 + 18 * i), 3);
  DrawBigText(text, screen, static_cast<int16_t>(86 + 18 * leading), 3);
}

void DrawSmallNumber(int16_t value, uint8_t* screen, int16_t x, int16_t y) {
  char text[8];
  SysFormatInt(text, value);
  DrawSmallText(text, screen, x, y);
}
}  // namespace

void HudDrawTop() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  uint8_t* screen = links->screenPixels;
  if (Image(IMG_HUD_TOP) != nullptr) DrawOpaque(Image(IMG_HUD_TOP), 160, 20, screen, 0, 0);
  CompactKeys(rec->keySlots);
  for (int j = 0; j < KEY_SLOTS - 1; j++) {
    int16_t key = rec->keySlots[j];
    if (key < ITEM_KEY_FIRST || key > ITEM_KEY_LAST || Image(IMG_KEYS) == nullptr) continue;
    DrawSprite(Image(IMG_KEYS), 15, 15, static_cast<int16_t>(15 * (key - ITEM_KEY_FIRST)), screen,
               static_cast<int16_t>(2 + 15 * j), 2);
  }
  DrawScore(rec, screen);
  DrawCopyBlock(screen, 160, 20, links->cleanPixels, 0, 0);
  DrawCopyBlock(screen, 160, 20, links->savedPixels, 0, 0);
}

void HudDrawBottom() {
  GameRecord* rec = GameRec();
  uint8_t* screen = GameLink()->screenPixels;
  if (Image(IMG_HUD_BOTTOM) != nullptr) DrawOpaque(Image(IMG_HUD_BOTTOM), 160, 10, screen, 0, 150);
  if (rec->health > 0 && Image(IMG_HEALTH_BAR) != nullptr) {
    DrawSprite(Image(IMG_HEALTH_BAR), 50, 5, 0, screen, 2, 153);
    DrawClearRect(2, 153, screen, static_cast<int16_t>(50 - rec->health / 2), 5);
  }
  int icons = rec->lives > 5 ? 5 : (rec->lives > 0 ? rec->lives : 0);
  for (int j = 0; j < icons && Image(IMG_LIFE) != nullptr; j++) {
    DrawSprite(Image(IMG_LIFE), 10, 10, 0, screen, static_cast<int16_t>(51 + 10 * j), 150);
  }
  if (rec->lives > 5 && Image(IMG_MORE_LIVES) != nullptr) DrawSprite(Image(IMG_MORE_LIVES), 5, 5, 0, screen, 100, 153);
  const uint8_t* lights = Image(IMG_LIGHTS);
  if (rec->lightKind == 1) {
    if (lights != nullptr) DrawSprite(lights, 15, 10, 0, screen, 104, 149);
    DrawSmallNumber(rec->lightRooms, screen, 116, 153);
  } else if (rec->lightKind == 2) {
    if (lights != nullptr) DrawSprite(lights, 15, 12, 15, screen, 104, 148);
    DrawSmallNumber(rec->lightRooms, screen, 120, 153);
  }
  if (rec->weapon >= ITEM_WEAPON_KNIFE && rec->weapon <= ITEM_WEAPON_LAST) {
    int k = rec->weapon - ITEM_WEAPON_KNIFE;
    const uint8_t* image = Image(static_cast<uint8_t>(IMG_WEAPON_FIRST + k));
    if (image != nullptr) DrawSprite(image, kWeapons[k].width, kWeaponHeight, 0, screen, kWeapons[k].x, 150);
    if (rec->weapon > ITEM_WEAPON_KNIFE) DrawSmallNumber(rec->ammo, screen, 154, 153);
  }
}
