// SPDX-License-Identifier: GPL-3.0-or-later
// The registered game record and the run-time links beside it.
#include "game/record/record.h"

namespace {
GameLinks gLinks;
GameRuntime gRuntime;
}

GameRecord* GameRec() { return static_cast<GameRecord*>(SysGetGameRecord()); }
GameLinks* GameLink() { return &gLinks; }
GameRuntime* GameRun() { return &gRuntime; }

bool GameRecordValid(const GameRecord* rec) {
  return rec->layoutMark == GAME_LAYOUT_MARK && rec->layoutMark2 == GAME_LAYOUT_MARK2;
}

void GameRecordMark(GameRecord* rec) {
  rec->layoutMark = GAME_LAYOUT_MARK;
  rec->layoutMark2 = GAME_LAYOUT_MARK2;
}
