// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen's tick: input of the frame, then the wipe or the pages.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

void GameOnKey(uint8_t code) {
  GameRecord* rec = GameRec();
  if (code == KEY_F2) rec->pendingKeys = BTN_ACTION;
  else if (code == KEY_F1) rec->pendingKeys = BTN_MENU;
}

static void RunPage(int16_t word, PageRoutine routine) {
  if (word != 0 && routine != nullptr) routine();
}

void GameTick() {
  GameRecord* rec = GameRec();
  rec->buttonsNow = EvtGetButtons() | rec->pendingKeys;
  rec->pendingKeys = 0;
  if (EvtHasStylus()) {
    EvtGetStylus(&rec->stylusX, &rec->stylusY, &rec->stylusDown);
    if (rec->stylusDown != 0) {
      rec->stylusX = static_cast<int16_t>(rec->stylusX - rec->stylusOffsetX);
      rec->stylusY = static_cast<int16_t>(rec->stylusY - rec->stylusOffsetY);
    }
  }
  const PageTable* pages = GamePages();
  if (rec->rowWipeActive != 0) {
    if (pages->rowWipeStep != nullptr) pages->rowWipeStep();
  } else if (rec->columnWipeActive != 0) {
    if (pages->columnWipeStep != nullptr) pages->columnWipeStep();
  } else {
    // each page reads its own word afresh: a hand-over runs in the same tick
    RunPage(rec->introState, pages->intro);
    RunPage(rec->menuState, pages->menu);
    RunPage(rec->hiscoreState, pages->hiscores);
    RunPage(rec->playState, pages->play);
    RunPage(rec->endingState, pages->ending);
  }
  rec->buttonsPrev = rec->buttonsNow;
}
