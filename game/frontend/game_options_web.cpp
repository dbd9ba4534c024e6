// SPDX-License-Identifier: GPL-3.0-or-later
// The web page has no command line and no files of the player's: the
// shipped levels always play.
#include "game/frontend/frontend.h"

namespace {
constexpr AppCommandOption kOptions[] = {{nullptr, nullptr, nullptr}};
}

const AppCommandOption* GameCommandOptions() { return kOptions; }

const char* GameTakeCommandOptions(const AppCommandGiven*, int) {
  GameLevelsClear();
  return nullptr;
}
