// Game start-up and shutdown.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

void GameStart() {
  GameRecord* rec = GameRec();
  // A record already carrying both marks keeps its contents; the marks are set after the fill,
  // which would wipe them.
  if (rec->layoutMark != 1 || rec->layoutMark2 != 0) SysFill(rec, GAME_RECORD_SIZE, 0);
  rec->layoutMark = 1;
  rec->layoutMark2 = 0;
  ScreenSwitch(SCREEN_GAME);
}

void GameShutdown() {
  ScreenSwitch(SCREEN_NONE);
}
