// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend's input script and what tests and tools can inspect
// of a headless run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/options.h"
#include "engine/platform/platform.h"

// Headless input script: what the player does, tick by tick.
//
//   # comment
//   TICK down KEY...     keys held from this tick on
//   TICK up KEY...       keys let go (a key-up message each)
//   TICK press KEY...    down at TICK, up at TICK + 1
//   TICK touch X Y       stylus down at display pixel (X, Y)
//   TICK move X Y        stylus moved (still down)
//   TICK lift            stylus lifted
//   TICK blur | focus    the window loses or gains the focus
//   TICK quit            the window is closed
//
// KEY is LEFT RIGHT UP DOWN RETURN ESCAPE SPACE F1..F9 0..9 A..Z APP1..APP6
// ACTION (key 0x86), or a number (a virtual key). Ticks count timer
// messages from 1; a line's input happens just before that tick.
enum HeadlessVerb : uint8_t {
  HS_DOWN,
  HS_UP,
  HS_TOUCH,
  HS_MOVE,
  HS_LIFT,
  HS_BLUR,
  HS_FOCUS,
  HS_QUIT,
};

// The last tick a script or --ticks may name (about 46 days of play).
constexpr uint32_t HEADLESS_TICK_MAX = 100000000;

struct HeadlessStep {
  uint32_t tick;
  HeadlessVerb verb;
  uint8_t key;     // HS_DOWN, HS_UP
  int16_t x, y;    // HS_TOUCH, HS_MOVE
};

// Steps sorted by tick, in script order within a tick; false with a message
// "line N: why" when the script is wrong.
bool HeadlessParseScript(const std::string& text, std::vector<HeadlessStep>* steps, std::string* error);
int HeadlessKeyByName(const std::string& name);  // virtual key, -1 when unknown
// True when a headless run of these options comes to an end by itself (a tick
// count, or a quit step or a released Escape in a script that parses).
bool PlatHeadlessEnds(const PlatOptions& options);

// Headless inspection for tests and tools.
const uint16_t* PlatHeadlessFrame(int* width, int* height);  // the frame bitmap
uint32_t PlatHeadlessTick();                                 // timer messages so far
const std::vector<uint8_t>& PlatHeadlessAudio();             // bytes the device consumed
void PlatHeadlessAdvanceAudio(uint32_t ms);                  // consume queued audio for ms of virtual time
uint32_t PlatHeadlessRaisedThreads();                        // threads that asked for raised priority
const char* PlatHeadlessTitle();                             // title of the last window made; "" before
