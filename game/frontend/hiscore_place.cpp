// SPDX-License-Identifier: GPL-3.0-or-later
// A finished game's score into the hiscore table.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
// Finds the first table score the new one beats, moves the rows from there down by one and puts
// the score there with placeholder initials, returning the row or HISCORE_NO_ENTRY.
constexpr char kNewInitials[] = "AAA";
}  // namespace

int16_t ScreenPlaceScore(int16_t score) {
  GameRecord* rec = GameRec();
  int16_t place = HISCORE_NO_ENTRY;
  for (int16_t i = 0; i < HISCORE_ENTRIES; i++) {
    // Strictly greater: a tie ranks below the older score.
    if (score > rec->hiscoreScores[i]) {
      place = i;
      break;
    }
  }
  if (place == HISCORE_NO_ENTRY) return HISCORE_NO_ENTRY;
  // Bottom row first, so each row is copied before it is overwritten.
  for (int16_t i = HISCORE_ENTRIES - 1; i > place; i--) {
    rec->hiscoreScores[i] = rec->hiscoreScores[i - 1];
    for (size_t k = 0; k < sizeof rec->hiscoreNames[i]; k++) rec->hiscoreNames[i][k] = rec->hiscoreNames[i - 1][k];
  }
  rec->hiscoreScores[place] = score;
  SysCopyString(rec->hiscoreNames[place], kNewInitials);
  return place;
}
