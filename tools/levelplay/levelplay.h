// SPDX-License-Identifier: GPL-3.0-or-later
// levelplay: the game's own play, headless. A level is started through the
// game's start-up and its play page, played frame by frame by PlayScreenTick
// on the virtual clock, and its state taken and put back; on this, the play
// checks of a level: safe starts and respawns, no fatal walk-off, and the
// lives left after holding LEFT from the start. Used by quibpack check-level
// and by the level search of the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/leveldesign/leveldesign.h"
#include "tools/quibpack/quibpack.h"

struct GameRecord;

// Starts the engine headless (memory, events, graphics) and the game over
// resources (null: the pack the resource loader already uses), then plays
// level from a new game through its intro to its first frame of play. With
// a model, that model (compiled, of the same level) stands in place of the
// level's two resources, as a level given by quib --level does
// (GameLevelReplace). False with what went wrong; stopped then.
bool LevelPlayStart(int16_t level, const LevelModel* model, const std::vector<PackEntry>* resources,
                    std::string* error);
GameRecord* LevelPlayRecord();          // the game's record; null when not started
void LevelPlayTick(uint32_t buttons);   // one frame with buttons held (ButtonMask)
// The part of the record play reads and writes, and the current-room addresses.
struct LevelPlaySnapshot {
  std::vector<uint8_t> record, links;
};
LevelPlaySnapshot LevelPlayTake();
void LevelPlayRestore(const LevelPlaySnapshot& snapshot);
void LevelPlayStop();                   // the game shut down as the program ends it

// What the play checks tried and found.
struct LevelPlayFigures {
  int spawns = 0;           // respawn points tried, the start included
  int ledges = 0;           // ledge ends walked off
  int livesAfterLeft = -1;  // lives left of 5 after holding LEFT for 6 s from the start
};
enum : int {
  LEVEL_PLAY_SECONDS = 6,       // each way of playing from a respawn point
  LEVEL_PLAY_JUMP_EVERY = 10,   // frames between jump presses
};

// The play checks of a level source, one problem a line ("room 2,3: ...").
std::vector<std::string> LevelPlayCheck(const LevelModel& model, const std::vector<PackEntry>* resources,
                                        LevelPlayFigures* figures);
