// The application interface: the game's record and its event handler.
#include "engine/api/api.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

#include <cstring>

namespace {
GameLinks gLinks;
}

GameRecord* GameRec() { return static_cast<GameRecord*>(SysGetGameRecord()); }
GameLinks* GameLink() { return &gLinks; }

const char* GameGetName() { return "Quib"; }
void* GameGetPrefsImage() { return SysGetGameRecord(); }
uint16_t GameGetPrefsSize() { return GAME_RECORD_SIZE; }

bool GameCreate() {
  void* block = SysAlloc(GAME_RECORD_SIZE, 0);
  if (block == nullptr) return false;
  SysFill(block, GAME_RECORD_SIZE, 0);
  SysSetGameRecord(block);
  std::memset(&gLinks, 0, sizeof gLinks);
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
}

// The live callbacks, and their slots in the record image, which a loaded
// image may have left set.
static void ClearCallbacks() {
  gLinks.onEnter = nullptr;
  gLinks.onStylus = nullptr;
  gLinks.onKey = nullptr;
  gLinks.onTick = nullptr;
  gLinks.onLeave = nullptr;
  GameRecord* rec = GameRec();
  if (rec == nullptr) return;
  rec->onEnter = rec->onStylus = rec->onKey = rec->onTick = rec->onLeave = 0;
}

bool GameHandleEvent(const Event* event) {
  switch (event->type) {
    case EVT_TICK:
      if (gLinks.onTick != nullptr) gLinks.onTick();
      return true;
    case EVT_START:
      ClearCallbacks();
      GameStart();
      return true;
    case EVT_QUIT:
      GameShutdown();
      return true;
    case EVT_STYLUS:
      if (EvtIsOnScreen(&event->x, &event->y) && gLinks.onStylus != nullptr) gLinks.onStylus(event->x, event->y);
      return true;
    case EVT_KEY:
      if (gLinks.onKey != nullptr) gLinks.onKey(event->code);
      return true;
    default:
      return false;
  }
}

const AppInterface* GameApp() {
  static const AppInterface kApp = {
      .getName = GameGetName,
      .getPrefsImage = GameGetPrefsImage,
      .getPrefsSize = GameGetPrefsSize,
      .create = GameCreate,
      .handleEvent = GameHandleEvent,
      .destroy = GameDestroy,
      .title = "Quib: or Smolderix (TROLK)",
  };
  return &kApp;
}
