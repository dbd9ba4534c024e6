// SPDX-License-Identifier: GPL-3.0-or-later
// The message loop: the start event, then one platform message at a time,
// each followed by a drain of the event queue.
#include <cstring>

#include "engine/core/core.h"
#include "engine/events/events.h"

static void SysDrainEvents() {
  Event event;
  while (EvtPending()) {
    EvtNext(&event);
    int16_t type = event.type;
    EvtDispatch(&event);
    if (type == EVT_QUIT) SysDestroyWindow();
  }
}

void SysRunLoop() {
  if (SysEngine()->platform == nullptr) return;
  Event start;
  std::memset(&start, 0, sizeof start);
  start.type = EVT_START;
  EvtDispatch(&start);
  SysCardShow();
  PlatMessage message;
  while (Plat()->waitMessage(&message)) {
    if (message.kind == PMSG_QUIT) return;
    SysWindowProc(message);
    SysDrainEvents();
  }
}
