// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and its procedure: platform messages become events.
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/events/events.h"
#include "engine/gfx/gfx.h"

// Opens and closes the platform window and turns its messages into events, focus changes and
// repaints. The window flag in the platform record gates the procedure: while it is 0 messages go
// unhandled, and PMSG_DESTROY clears it. Focus changes switch the active flag, the button grab and
// the sound together, and timer messages give ticks only while active is set.
PlatWindowResult SysCreateWindow() {
  PlatformRecord* p = SysEngine()->platform;
  if (p == nullptr || Plat() == nullptr) return PLAT_WINDOW_FAILED;
  const PlatWindowResult result = Plat()->createWindow(SysAppTitle());
  if (result != PLAT_WINDOW_OPEN) return result;
  EvtGrabButtons();
  p->instance = 1;
  p->window = 1;
  p->active = 1;
  return PLAT_WINDOW_OPEN;
}

void SysDestroyWindow() {
  PlatformRecord* p = SysEngine()->platform;
  if (p == nullptr || p->window == 0) return;
  Plat()->destroyWindow();
  // If destroyWindow already delivered this message, window is 0 by now and this second one
  // returns WP_DEFAULT without effect.
  SysWindowProc(PlatMessage{PMSG_DESTROY, 0, 0, 0});
}

static void SysFocusGained() {
  PlatformRecord* p = SysEngine()->platform;
  EvtGrabButtons();
  p->active = 1;
  SndStart(0);
}

static void SysFocusLost() {
  PlatformRecord* p = SysEngine()->platform;
  EvtReleaseButtons();
  Event event;
  std::memset(&event, 0, sizeof event);
  event.type = EVT_KEY;
  event.code = KEY_FOCUS_LOST;
  // Dispatched before active is cleared and the sound stopped, so handlers of this event still run
  // in the active state.
  EvtDispatch(&event);
  p->active = 0;
  SndStop(0);
}

static bool SysIsTimerMessage(uint16_t kind) { return kind == PMSG_TIMER; }

enum : uint32_t { WP_HANDLED = 0, WP_DEFAULT = 1 };

uint32_t SysWindowProc(const PlatMessage& message) {
  PlatformRecord* p = SysEngine()->platform;
  // after the window is gone its remaining messages go unhandled
  if (p == nullptr || p->window == 0) return WP_DEFAULT;
  if (p->cardShown != 0 && SysCardTakes(message)) return WP_HANDLED;
  Event event;
  std::memset(&event, 0, sizeof event);
  switch (message.kind) {
    case PMSG_DESTROY:
      p->window = 0;
      return WP_HANDLED;
    case PMSG_ACTIVATE:
      // Values other than 0 and 1 change nothing but still count as handled.
      if (message.value == 0) SysFocusLost();
      else if (message.value == 1) SysFocusGained();
      return WP_HANDLED;
    case PMSG_SET_FOCUS:
      SysFocusGained();
      return WP_HANDLED;
    case PMSG_KILL_FOCUS:
      SysFocusLost();
      return WP_HANDLED;
    case PMSG_PAINT:
      GfxRepaint();
      return WP_HANDLED;
    case PMSG_CLOSE:
      EvtPostQuit();
      return WP_HANDLED;
    case PMSG_KEY_DOWN:
      // keys act on release
      return WP_HANDLED;
    case PMSG_KEY_UP:
      // A key that does not translate is never dispatched and goes back as WP_DEFAULT, as does an
      // event nobody takes.
      if (EvtTranslateKey(message.value, &event) && EvtDispatch(&event)) return WP_HANDLED;
      return WP_DEFAULT;
    case PMSG_TIMER:
      if (p->active == 0) return WP_DEFAULT;
      // Timer messages already queued are dropped, so ticks slower than the timer do not pile up.
      Plat()->removeMessages(SysIsTimerMessage, 0x7FFFFFFF);
      event.type = EVT_TICK;
      return EvtDispatch(&event) ? WP_HANDLED : WP_DEFAULT;
    case PMSG_MOUSE_MOVE:
    case PMSG_MOUSE_DOWN:
      if (EvtMakeStylusEvent(&event) && EvtDispatch(&event)) return WP_HANDLED;
      return WP_DEFAULT;
    default:
      return WP_DEFAULT;
  }
}
