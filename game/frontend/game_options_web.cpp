// SPDX-License-Identifier: GPL-3.0-or-later
// The web page has no command line and no files of the player's: the
// shipped levels always play.
#include "game/frontend/frontend.h"

namespace {
constexpr AppOption kOptions[] = {{nullptr, nullptr, nullptr}};
}

const AppOption* GameOptions() { return kOptions; }

const char* GameTakeOptions(const AppOptionGiven*, int) {
  GameLevelsClear();
  return nullptr;
}
