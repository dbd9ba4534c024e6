// SPDX-License-Identifier: GPL-3.0-or-later
// levelpaint: the game's own room drawing as a painter for level pictures
// (quibpack render-level). It runs the game's drawing over the engine's
// tracked memory and a game record of its own, outside any game session.
#pragma once

#include <string>
#include <vector>

#include "tools/quibpack/quibpack.h"

// Loads the raw images among resources into the image slots the catalogue
// gives them; false (with what) when the engine's memory cannot be set up.
// Images that are missing are simply not drawn.
bool LevelPaintStart(const std::vector<PackEntry>& resources, std::string* error);
// Draws with RoomDrawBackground, RoomDrawTiles, RoomAnimate (one pass),
// RoomDrawItems, RoomDrawDoors, EnemyDraw (frame 0, enemies in play) and,
// in the start room, PlayerDrawFrame at the start position; valid between
// Start and Stop.
LevelPainter LevelPaintPainter();
void LevelPaintStop();  // frees what Start made
