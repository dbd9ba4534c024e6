// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's backend (WebAssembly build): what the engine's other
// web-only files hand to it.
//
// The page has no threads: the program runs on the page's one thread and
// gives the page back whenever it waits for a message (emscripten_sleep,
// through Asyncify). The mixing thread's work runs as passes between those
// waits: the audio module registers its pass here.
#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

using PlatWebPass = void (*)(void* data);

// The pass that feeds the audio device, run on every wake of the message
// wait; null stops it.
void PlatWebSetAudioPass(PlatWebPass pass, void* data);
// True while the program waits for a message in the loop: the page may then
// call into the program (to save) without meeting half-done work.
bool PlatWebWaiting();

enum : uint32_t {
  PLAT_WEB_WAIT_MS = 8,        // longest sleep of the message wait: the audio pass runs this often
  PLAT_WEB_POLL_SLEEP_MS = 4,  // sleep of a repeated stylus poll within one message (a busy wait)
  // samples per stream buffer: the page's timers are coarser than a desktop
  // thread's poll (46 ms at 22,050 Hz, three queued within 140 ms)
  PLAT_WEB_AUDIO_FRAMES = 1024,
  PLAT_WEB_INPUT_MAX = 64,     // input records taken from the page at once
};
