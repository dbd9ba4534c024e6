// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the engine runs the game.
#include "engine/api/api.h"
#include "game/frontend/frontend.h"

int main(int argc, char** argv) { return SysRunProgram(GameApp(), argc, argv); }
