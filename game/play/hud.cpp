// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD: the top bar with keys and score, the bottom bar with health,
// lives, light and weapon.
#include "game/draw/draw.h"
#include "game/play/play.h"

namespace {
// Layout of the two bars, play-field pixels.
enum : int16_t {
  HUD_WIDTH = 160,
  HUD_TOP_HEIGHT = 20,
  HUD_BOTTOM_Y = 150,
  HUD_BOTTOM_HEIGHT = 10,
  HUD_KEY_SIZE = 15,          // key frames, 15 x 15, one per slot
  HUD_KEY_X = 2,
  HUD_KEY_Y = 2,
  HUD_SCORE_X = 86,
  HUD_SCORE_Y = 3,
  HUD_SCORE_DIGITS = 4,       // leading zeros fill four places
  HUD_SCORE_DIGIT_STEP = 18,
  HUD_NUMBER_Y = 153,         // small-font numbers and the small bars
  HUD_HEALTH_X = 2,
  HUD_HEALTH_WIDTH = 50,      // two health points a pixel
  HUD_HEALTH_HEIGHT = 5,
  HUD_LIFE_X = 51,
  HUD_LIFE_SIZE = 10,
  HUD_LIFE_ICONS = 5,         // more lives add one small mark
  HUD_MORE_LIVES_X = 100,
  HUD_MORE_LIVES_SIZE = 5,
  HUD_LIGHT_X = 104,
  HUD_LIGHT_WIDTH = 15,
  HUD_WEAPON_HEIGHT = 9,
  HUD_AMMO_X = 154,
};

// The two lights: their frame in the lights image and where the rooms left show.
struct LightPlace {
  int16_t firstRow;
  int16_t height;
  int16_t y;
  int16_t numberX;
};
// Indexed by lightKind - LIGHT_TORCH, so the order must follow the light kinds. The lamp's frame
// takes rows 15 to 26 of the shared image.
constexpr LightPlace kLights[] = {{0, 10, 149, 116}, {15, 12, 148, 120}};  // torch, lamp

// Where each held weapon is drawn in the bottom bar.
struct WeaponPlace {
  int16_t width;
  int16_t x;
};
// Indexed by weapon - ITEM_WEAPON_KNIFE. After the knife, x and width add up to 152 in each entry
// (124 + 28, 131 + 21), so those sprites end just left of the shot count at 154.
constexpr WeaponPlace kWeapons[] = {{16, 140}, {14, 138}, {28, 124}, {21, 131}, {14, 138}};

// The entry may be null, so callers test the result before they draw. The slot must be a valid
// index of imageTable.
const uint8_t* Image(uint8_t slot) { return static_cast<const uint8_t*>(GameLink()->imageTable[slot]); }

// One pass moves every gap one slot towards the end.
void CompactKeys(int16_t* slots) {
  // Going upwards carries a gap to the end in one pass: 0, 4, 5 becomes 4, 5, 0. Two gaps side by
  // side close by one place only: 0, 0, 4 becomes 0, 4, 0. The loop stops one short because it
  // reads slot j + 1.
  for (int j = 0; j < KEY_SLOTS - 1; j++) {
    if (slots[j] == 0) {
      slots[j] = slots[j + 1];
      slots[j + 1] = 0;
    }
  }
}

void DrawScore(GameRecord* rec, uint8_t* screen) {
  // The cap is written back to the record, so points above it are lost and not merely hidden.
  if (rec->score > SCORE_SHOWN_MAX) rec->score = SCORE_SHOWN_MAX;
  char text[8];
  SysFormatInt(text, rec->score);
  int digits = 0;
  while (text[digits] != 0) digits++;
  // A score of 75 has two digits: zeros go to x 86 and 104, and the number itself starts at 122.
  int leading = digits < HUD_SCORE_DIGITS ? HUD_SCORE_DIGITS - digits : 0;
  for (int i = 0; i < leading; i++) {
    DrawBigText("0", screen, static_cast<int16_t>(HUD_SCORE_X + HUD_SCORE_DIGIT_STEP * i), HUD_SCORE_Y);
  }
  DrawBigText(text, screen, static_cast<int16_t>(HUD_SCORE_X + HUD_SCORE_DIGIT_STEP * leading), HUD_SCORE_Y);
}

void DrawSmallNumber(int16_t value, uint8_t* screen, int16_t x, int16_t y) {
  char text[8];
  SysFormatInt(text, value);
  DrawSmallText(text, screen, x, y);
}
}  // namespace

// Redraws the whole top bar, and closes gaps in the key slots on the way, so a caller must not
// rely on a key's slot number afterwards.
void HudDrawTop() {
  GameRecord* rec = GameRec();
  GameLinks* links = GameLink();
  uint8_t* screen = links->screenPixels;
  if (Image(IMG_HUD_TOP) != nullptr) DrawOpaque(Image(IMG_HUD_TOP), HUD_WIDTH, HUD_TOP_HEIGHT, screen, 0, 0);
  CompactKeys(rec->keySlots);
  for (int j = 0; j < KEY_SLOTS - 1; j++) {
    int16_t key = rec->keySlots[j];
    if (key < ITEM_KEY_FIRST || key > ITEM_KEY_LAST || Image(IMG_KEYS) == nullptr) continue;
    // The key's distance from ITEM_KEY_FIRST picks the frame: the second key type in slot 1 is
    // read from row 15 and drawn at x 17.
    DrawSprite(Image(IMG_KEYS), HUD_KEY_SIZE, HUD_KEY_SIZE, static_cast<int16_t>(HUD_KEY_SIZE * (key - ITEM_KEY_FIRST)),
               screen, static_cast<int16_t>(HUD_KEY_X + HUD_KEY_SIZE * j), HUD_KEY_Y);
  }
  DrawScore(rec, screen);
  // The finished bar goes into both background buffers as well, so that a later copy from either
  // brings back the current bar and not an old one.
  DrawCopyBlock(screen, HUD_WIDTH, HUD_TOP_HEIGHT, links->cleanPixels, 0, 0);
  DrawCopyBlock(screen, HUD_WIDTH, HUD_TOP_HEIGHT, links->savedPixels, 0, 0);
}

// The background goes down first and wipes the old values; the rest is drawn over it. Unlike
// HudDrawTop this writes to the screen buffer only.
void HudDrawBottom() {
  GameRecord* rec = GameRec();
  uint8_t* screen = GameLink()->screenPixels;
  if (Image(IMG_HUD_BOTTOM) != nullptr) {
    DrawOpaque(Image(IMG_HUD_BOTTOM), HUD_WIDTH, HUD_BOTTOM_HEIGHT, screen, 0, HUD_BOTTOM_Y);
  }
  if (rec->health > 0 && Image(IMG_HEALTH_BAR) != nullptr) {
    DrawSprite(Image(IMG_HEALTH_BAR), HUD_HEALTH_WIDTH, HUD_HEALTH_HEIGHT, 0, screen, HUD_HEALTH_X, HUD_NUMBER_Y);
    // The full bar is drawn, then the lost part is cleared: health 75 keeps 75 / 2 = 37 columns
    // and clears 13. Health 1 rounds down to 0, which clears all 50.
    DrawClearRect(HUD_HEALTH_X, HUD_NUMBER_Y, screen, static_cast<int16_t>(HUD_HEALTH_WIDTH - rec->health / 2),
                  HUD_HEALTH_HEIGHT);
  }
  // Clamped to 0 to 5: seven lives show five icons and the small mark, and a negative count shows
  // none.
  int icons = rec->lives > HUD_LIFE_ICONS ? HUD_LIFE_ICONS : (rec->lives > 0 ? rec->lives : 0);
  for (int j = 0; j < icons && Image(IMG_LIFE) != nullptr; j++) {
    DrawSprite(Image(IMG_LIFE), HUD_LIFE_SIZE, HUD_LIFE_SIZE, 0, screen,
               static_cast<int16_t>(HUD_LIFE_X + HUD_LIFE_SIZE * j), HUD_BOTTOM_Y);
  }
  if (rec->lives > HUD_LIFE_ICONS && Image(IMG_MORE_LIVES) != nullptr) {
    DrawSprite(Image(IMG_MORE_LIVES), HUD_MORE_LIVES_SIZE, HUD_MORE_LIVES_SIZE, 0, screen, HUD_MORE_LIVES_X,
               HUD_NUMBER_Y);
  }
  if (rec->lightKind == LIGHT_TORCH || rec->lightKind == LIGHT_LAMP) {
    const LightPlace& light = kLights[rec->lightKind - LIGHT_TORCH];
    const uint8_t* lights = Image(IMG_LIGHTS);
    if (lights != nullptr) {
      DrawSprite(lights, HUD_LIGHT_WIDTH, light.height, light.firstRow, screen, HUD_LIGHT_X, light.y);
    }
    DrawSmallNumber(rec->lightRooms, screen, light.numberX, HUD_NUMBER_Y);
  }
  if (rec->weapon >= ITEM_WEAPON_KNIFE && rec->weapon <= ITEM_WEAPON_LAST) {
    int k = rec->weapon - ITEM_WEAPON_KNIFE;
    const uint8_t* image = Image(static_cast<uint8_t>(IMG_WEAPON_FIRST + k));
    if (image != nullptr) {
      DrawSprite(image, kWeapons[k].width, HUD_WEAPON_HEIGHT, 0, screen, kWeapons[k].x, HUD_BOTTOM_Y);
    }
    // Taking the knife sets ammo to 0, so only the weapons after it show a count.
    if (rec->weapon > ITEM_WEAPON_KNIFE) DrawSmallNumber(rec->ammo, screen, HUD_AMMO_X, HUD_NUMBER_Y);
  }
}

// Clears the same lost part as HudDrawBottom, so the lit bar keeps its length. The silhouette
// stays until the bar is drawn again, which PlayerHurtFlash does through HudDrawBottom.
void HudFlashHealth() {
  const GameRecord* rec = GameRec();
  uint8_t* screen = GameLink()->screenPixels;
  if (rec->health <= 0 || Image(IMG_HEALTH_BAR) == nullptr) return;
  DrawSilhouette(Image(IMG_HEALTH_BAR), HUD_HEALTH_WIDTH, HUD_HEALTH_HEIGHT, 0, screen, HUD_HEALTH_X, HUD_NUMBER_Y);
  DrawClearRect(HUD_HEALTH_X, HUD_NUMBER_Y, screen, static_cast<int16_t>(HUD_HEALTH_WIDTH - rec->health / 2),
                HUD_HEALTH_HEIGHT);
}
