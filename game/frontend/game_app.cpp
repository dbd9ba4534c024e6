// The application interface: the game's record and its event handler.
#include "engine/api/api.h"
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
}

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
  };
  return &kApp;
}
