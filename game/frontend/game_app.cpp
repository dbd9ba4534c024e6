// SPDX-License-Identifier: GPL-3.0-or-later
// The application interface: the game's record and its event handler.
#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

#include <cstring>

const char* GameGetName() { return "Quib"; }
void* GameGetPrefsImage() { return SysGetGameRecord(); }
uint16_t GameGetPrefsSize() { return GAME_RECORD_SIZE; }
bool GamePrefsValid(const void* image, uint16_t size) {
  return size == GAME_RECORD_SIZE && GameRecordValid(static_cast<const GameRecord*>(image));
}

bool GameCreate() {
  void* block = SysAlloc(GAME_RECORD_SIZE, 0);
  if (block == nullptr) return false;
  SysFill(block, GAME_RECORD_SIZE, 0);
  SysSetGameRecord(block);
  std::memset(GameLink(), 0, sizeof *GameLink());
  // a game before this one in the process may have ended without its quit:
  // its blocks are gone, and their addresses may be this game's next
  std::memset(ModLinks(), 0, sizeof *ModLinks());
  *GameRun() = GameRuntime{};
  SysSetAllocCapacity(200);
  SysStartTimer(250);
  SysRandom(static_cast<uint32_t>(SysGetSeconds()));
  EvtSetKeyMask(0xFFFFFFFFu);
  ScreenSwitch(SCREEN_NONE);
  return true;
}

void GameDestroy() {
  SysFree(SysGetGameRecord());
  SysSetGameRecord(nullptr);
  GameLevelsClear();
}

// A run with levels of the player's keeps its own file, so that the real
// one's hiscores and game in progress are never overwritten.
const char* GameGetPrefsName() { return GameLevelsMark() != 0 ? GAME_CUSTOM_PREFS : nullptr; }

// The live callbacks, and their slots in the record image, which a loaded
// image may have left set.
static void ClearCallbacks() {
  GameLinks* links = GameLink();
  links->onEnter = nullptr;
  links->onStylus = nullptr;
  links->onKey = nullptr;
  links->onTick = nullptr;
  links->onLeave = nullptr;
  GameRecord* rec = GameRec();
  if (rec == nullptr) return;
  rec->onEnter = rec->onStylus = rec->onKey = rec->onTick = rec->onLeave = 0;
}

bool GameHandleEvent(const Event* event) {
  const GameLinks& links = *GameLink();
  switch (event->type) {
    case EVT_TICK:
      if (links.onTick != nullptr) links.onTick();
      return true;
    case EVT_START:
      ClearCallbacks();
      GameStart();
      return true;
    case EVT_QUIT:
      GameShutdown();
      return true;
    case EVT_STYLUS:
      if (EvtIsOnScreen(&event->x, &event->y) && links.onStylus != nullptr) links.onStylus(event->x, event->y);
      return true;
    case EVT_KEY:
      if (links.onKey != nullptr) links.onKey(event->code);
      return true;
    default:
      return false;
  }
}

// In the table's order of GAME_OPTION_*.
constexpr AppOption kOptions[] = {
    {.name = "hurt-flash", .about = "the hero and the HUD's health bar flash on every loss of health"},
    {.name = "fall-protection", .about = "the protection after a respawn (or a level's start) also holds a fall"},
    {.name = nullptr, .about = nullptr},
};

int16_t GameDrawText(Surface* target, int16_t x, int16_t y, const char* text, uint8_t font) {
  if (text == nullptr) return 0;
  // the small font's full stop and exclamation mark are ';' and '@'
  char shown[64];
  size_t n = 0;
  for (; text[n] != 0 && n + 1 < sizeof shown; n++) {
    char c = text[n];
    if (font == APP_FONT_SMALL && c == '.') c = ';';
    if (font == APP_FONT_SMALL && c == '!') c = '@';
    shown[n] = c;
  }
  shown[n] = 0;
  if (target != nullptr && target->pixels != nullptr) {
    const DrawBlock block{target->pixels, target->width, target->height, 0, 0};
    if (font == APP_FONT_LARGE) DrawBigTextInto(block, shown, x, y);
    else DrawSmallTextInto(block, shown, x, y);
  }
  return font == APP_FONT_LARGE ? DrawBigTextWidth(shown) : DrawSmallTextWidth(shown);
}

const AppInterface* GameApp() {
  static const AppInterface kApp = {
      .getName = GameGetName,
      .getPrefsImage = GameGetPrefsImage,
      .getPrefsSize = GameGetPrefsSize,
      .prefsValid = GamePrefsValid,
      .create = GameCreate,
      .handleEvent = GameHandleEvent,
      .destroy = GameDestroy,
      .title = "Quib: or Smolderix (TROLK)",
      .options = kOptions,
      .drawText = GameDrawText,
      .commandOptions = GameCommandOptions(),
      .takeCommandOptions = GameTakeCommandOptions,
      .getPrefsName = GameGetPrefsName,
  };
  return &kApp;
}
