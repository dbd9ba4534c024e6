// SPDX-License-Identifier: GPL-3.0-or-later
// Frame timer, wall clock and the random generator.
#include "engine/core/core.h"
#include "engine/events/events.h"

uint64_t SysClockBase() { return Plat() != nullptr ? Plat()->clock100ns() : 0; }

uint64_t SysGetSeconds() { return SysClockBase() / 10000000u; }

// Hundredths of a second, cut to 32 bits: the value wraps about every 497 days, so only
// differences between readings are meaningful.
uint32_t SysGetTime() { return static_cast<uint32_t>(SysClockBase() / 100000u); }

// A zero seed continues the current sequence. The upper half of the new state is returned: seed 1
// makes the state 22695478 and the result 346.
uint16_t SysRandom(uint32_t seed) {
  EngineRecord* e = SysEngine();
  if (seed != 0) e->randomState = seed;
  e->randomState = e->randomState * 22695477u + 1u;
  return static_cast<uint16_t>(e->randomState >> 16);
}

void SysStartTimer(uint32_t rate) {
  EngineRecord* e = SysEngine();
  // SysStopTimer leaves timerStarted set, so later calls end here until EvtQueueInit clears it.
  if (e->timerStarted == 1) return;
  e->timerRate = rate;
  e->timerStarted = 1;
  if (e->platform == nullptr || Plat() == nullptr) return;
  if (rate == 0) {
    SysStopTimer();
  } else {
    e->platform->timerId = Plat()->startTimer(10000u / rate);
  }
}

void SysStopTimer() {
  EngineRecord* e = SysEngine();
  if (e->platform == nullptr || e->platform->timerId == 0 || Plat() == nullptr) return;
  Plat()->stopTimer(e->platform->timerId);
  e->platform->timerId = 0;
}
