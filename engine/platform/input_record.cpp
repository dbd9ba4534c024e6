// SPDX-License-Identifier: GPL-3.0-or-later
// Recording what the player does as a headless input script, so that a
// session at the window can be replayed without one.
#include <cstdio>

#include "engine/platform/backend.h"
#include "engine/platform/options.h"

namespace {
std::FILE* gRecord = nullptr;
uint32_t gTicks = 0;  // timer messages taken so far
bool gHeld = false;   // nothing is recorded (PlatRecordHold)
}  // namespace

bool PlatRecordOpen(const std::string& path) {
  gRecord = std::fopen(path.c_str(), "w");
  gTicks = 0;
  gHeld = false;
  if (gRecord == nullptr) return false;
  std::fprintf(gRecord, "# %s input, recorded at the window; replay with %s --headless --script FILE\n",
               PlatProgramName(), PlatProgramName());
  return true;
}

void PlatRecordClose() {
  if (gRecord != nullptr) std::fclose(gRecord);
  gRecord = nullptr;
}

void PlatRecordHold(bool held) { gHeld = held; }

void PlatRecordMessage(const PlatMessage& m) {
  if (gRecord == nullptr || gHeld) return;
  uint32_t tick = gTicks + 1;  // input before the next timer message
  switch (m.kind) {
    case PMSG_TIMER: gTicks++; break;
    case PMSG_KEY_DOWN: std::fprintf(gRecord, "%u down 0x%02x\n", tick, m.value); break;
    case PMSG_KEY_UP: std::fprintf(gRecord, "%u up 0x%02x\n", tick, m.value); break;
    case PMSG_MOUSE_DOWN: std::fprintf(gRecord, "%u touch %d %d\n", tick, m.x, m.y); break;
    case PMSG_MOUSE_MOVE: std::fprintf(gRecord, "%u move %d %d\n", tick, m.x, m.y); break;
    case PMSG_MOUSE_UP: std::fprintf(gRecord, "%u lift\n", tick); break;
    case PMSG_ACTIVATE:
      if (m.value <= 1) std::fprintf(gRecord, "%u %s\n", tick, m.value == 0 ? "blur" : "focus");
      break;
    case PMSG_CLOSE: std::fprintf(gRecord, "%u quit\n", tick); break;
    default: break;
  }
}
