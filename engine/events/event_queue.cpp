// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue: 128 slots in a ring, and delivery to the game.
#include <cstring>

#include "engine/core/core.h"
#include "engine/events/events.h"

bool EvtQueueInit() {
  EngineRecord* e = SysEngine();
  e->eventWrite = 0;
  e->eventRead = 0;
  e->eventBuffer = static_cast<Event*>(SysAlloc(sizeof(Event) * EVT_QUEUE_SLOTS, 0));
  if (e->eventBuffer != nullptr) SysFill(e->eventBuffer, sizeof(Event) * EVT_QUEUE_SLOTS, 0);
  e->timerStarted = 0;
  e->timerRate = 0;
  // Without a platform the clock reads 0, and a zero seed leaves the generator's state as it was.
  SysRandom(static_cast<uint32_t>(SysGetSeconds()));
  return e->eventBuffer != nullptr;
}

// With the buffer pointer null, a later EvtPost returns false instead of writing to freed memory.
void EvtQueueShutdown() {
  EngineRecord* e = SysEngine();
  SysFree(e->eventBuffer);
  e->eventBuffer = nullptr;
  SysStopTimer();
}

static uint16_t EvtNextSlot(uint16_t slot) { return static_cast<uint16_t>((slot + 1) % EVT_QUEUE_SLOTS); }

// A full queue (127 unread) drops the new event and keeps the others.
bool EvtPost(const Event* event) {
  EngineRecord* e = SysEngine();
  if (e->eventBuffer == nullptr) return false;
  // One slot stays empty so that equal indices can only mean an empty queue. With eventRead 0 and
  // eventWrite 127, the next slot is 0 and the event is refused.
  uint16_t next = EvtNextSlot(e->eventWrite);
  if (next == e->eventRead) return false;
  e->eventBuffer[e->eventWrite] = *event;
  e->eventWrite = next;
  return true;
}

// The quit waits its turn in the ring, so events posted before it still reach the game first.
void EvtPostQuit() {
  Event event;
  std::memset(&event, 0, sizeof event);
  event.type = EVT_QUIT;
  EvtPost(&event);
}

bool EvtPending() {
  EngineRecord* e = SysEngine();
  return e->eventRead != e->eventWrite;
}

// There is no check for an empty queue: calling it then would hand out an old slot and move
// eventRead past eventWrite, making 127 stale slots look unread.
void EvtNext(Event* out) {
  EngineRecord* e = SysEngine();
  *out = e->eventBuffer[e->eventRead];
  e->eventRead = EvtNextSlot(e->eventRead);
}

bool EvtDispatch(const Event* event) {
  const AppInterface* app = SysEngine()->app;
  return app != nullptr && app->handleEvent(event);
}
