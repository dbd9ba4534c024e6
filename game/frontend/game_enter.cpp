// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game begins: a resumed level, the intro story, or a new game in
// the room quib --room names.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
struct HiscoreDefault {
  const char* name;
  int16_t score;
};
// Highest score first, the order in which a new score is placed; "WU " is padded to three
// initials.
constexpr HiscoreDefault kDefaultHiscores[5] = {
    {"ZAQ", 5000}, {"WU ", 4000}, {"LOX", 3000}, {"VEM", 2000}, {"RUO", 1000},
};

// Saved playState -> the state play resumes in; 0 for no resume.
int16_t ResumeState(int16_t saved) {
  if ((saved >= PLAY_INTRO && saved <= PLAY_PAUSE) || saved == PLAY_MENU) return PLAY_RESUME_ROOM;
  if (saved == PLAY_START || saved == PLAY_LOAD || saved == PLAY_COMPLETE) return saved;
  if (saved == PLAY_DYING) return PLAY_RESUME_DYING;
  return 0;
}

// quib --room: a new game at once, in the room LevelLoad starts that level in.
void StartInRoom(GameRecord* rec, const RoomStart& start) {
  rec->introState = rec->menuState = rec->hiscoreState = rec->endingState = 0;
  rec->level = start.level;
  rec->playState = PLAY_START;
  rec->resumed = 0;
}
}  // namespace

void GameEnter() {
  GameRecord* rec = GameRec();
  // a game in progress on other levels than this run's is not resumed
  const bool sameLevels = rec->levelsMark == GameLevelsMark();
  rec->levelsMark = GameLevelsMark();
  if (rec->recordReady == 0) {
    for (int i = 0; i < 5; i++) {
      SysCopyString(rec->hiscoreNames[i], kDefaultHiscores[i].name);
      rec->hiscoreScores[i] = kDefaultHiscores[i].score;
    }
    rec->recordReady = 1;
    rec->resumed = 0;
  } else {
    rec->rowWipeActive = 0;
    rec->columnWipeActive = 0;
    rec->resumed = 1;
    int16_t next = sameLevels && GameRun()->roomStart.level == 0 ? ResumeState(rec->playState) : 0;
    if (next != 0) {
      rec->playState = next;
      if (next == PLAY_COMPLETE) rec->completePhase = 11;
      return;
    }
    rec->resumed = 0;
  }
  if (GameRun()->roomStart.level != 0) return StartInRoom(rec, GameRun()->roomStart);
  rec->introState = 1;
  rec->menuState = 0;
  rec->hiscoreState = 0;
  rec->playState = 0;
  rec->endingState = 0;
}
