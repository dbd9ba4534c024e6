// SPDX-License-Identifier: GPL-3.0-or-later
// The stylus: the left mouse button and the position of the last message.
#include <cstring>

#include "engine/core/core.h"
#include "engine/events/events.h"

static bool IsMouseMessage(uint16_t kind) { return PlatIsMouseMessage(kind); }

bool EvtHasStylus() { return SysEngine()->hasStylus != 0; }

// Any of the pointers may be null. The position stays 0, 0 unless a press on the display is found,
// and a null pressed ends the call before the button is asked.
void EvtGetStylus(int16_t* x, int16_t* y, uint8_t* pressed) {
  EngineRecord* e = SysEngine();
  if (e->hasStylus == 0) {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    if (pressed != nullptr) *pressed = 0;
    return;
  }
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
  if (pressed == nullptr) return;
  // without a platform nothing is pressed
  *pressed = 0;
  if (e->platform == nullptr || Plat() == nullptr) return;
  *pressed = Plat()->keyHeld(VK_LBUTTON) ? 1 : 0;
  if (*pressed == 0) return;
  int16_t px = 0;
  int16_t py = 0;
  Plat()->lastMessagePos(&px, &py);
  // Row 0 and column 0 count as off the display: at a width of 160, x from 1 to 159 is accepted. A
  // press outside is reported as no press.
  if (px <= 0 || py <= 0 || px >= e->screenWidth || py >= e->screenHeight) {
    *pressed = 0;
  } else {
    if (x != nullptr) *x = px;
    if (y != nullptr) *y = py;
  }
  // Reached for presses off the display too; with the button up, the return above leaves the mouse
  // messages queued.
  Plat()->removeMessages(IsMouseMessage, 1);
}

// Uses the same strict bounds as EvtGetStylus, but both pointers must be valid here.
bool EvtIsOnScreen(const int16_t* x, const int16_t* y) {
  EngineRecord* e = SysEngine();
  return e->hasStylus != 0 && *x > 0 && *x < e->screenWidth && *y > 0 && *y < e->screenHeight;
}

bool EvtMakeStylusEvent(Event* out) {
  EngineRecord* e = SysEngine();
  if (e->hasStylus == 0) return false;
  int16_t x = 0;
  int16_t y = 0;
  uint8_t pressed = 0;
  EvtGetStylus(&x, &y, &pressed);
  // Leaves out untouched when there is no press, so callers must not read it after false.
  if (pressed == 0) return false;
  std::memset(out, 0, sizeof *out);
  out->type = EVT_STYLUS;
  out->x = x;
  out->y = y;
  return x >= 0 && x < e->screenWidth && y >= 0 && y < e->screenHeight;
}
