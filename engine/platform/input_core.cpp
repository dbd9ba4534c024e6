// SPDX-License-Identifier: GPL-3.0-or-later
// The input core the backends feed: the message queue, the key state with
// its pressed-since latches, the stylus position, and the clocks.
#include <ctime>

#include "engine/platform/backend.h"

// Queues input messages first in, first out, and keeps the key and stylus state in step with them.
// Key and stylus input changes the state first and then pushes a message stamped with the stylus
// position of that moment. PlatInputTake hands out the oldest message and remembers its position
// as the last one, which can lag behind the stylus while messages wait.
void PlatInputPush(PlatInput* in, uint16_t kind, uint16_t value) {
  in->queue.push_back(PlatMessage{kind, value, in->stylusX, in->stylusY});
}

void PlatInputPost(PlatInput* in, const PlatMessage& message) { in->queue.push_back(message); }

void PlatInputKey(PlatInput* in, uint8_t vk, bool down) {
  in->held[vk] = down;
  // The latch outlives the release, so a tap that begins and ends between two calls of
  // PlatInputAsk is still seen.
  if (down) in->pressedSince[vk] = true;
  PlatInputPush(in, down ? PMSG_KEY_DOWN : PMSG_KEY_UP, vk);
}

void PlatInputStylusAt(PlatInput* in, int16_t x, int16_t y) {
  in->stylusX = x;
  in->stylusY = y;
}

void PlatInputStylus(PlatInput* in, uint16_t kind, int16_t x, int16_t y) {
  // Has to precede the push, which copies the position out of in.
  PlatInputStylusAt(in, x, y);
  if (kind == PMSG_MOUSE_DOWN) {
    in->held[VK_LBUTTON] = true;
    in->pressedSince[VK_LBUTTON] = true;
  } else if (kind == PMSG_MOUSE_UP) {
    in->held[VK_LBUTTON] = false;
  }
  PlatInputPush(in, kind);
}

// Reading clears the latch: a short tap answers true once, while a key still down goes on
// answering true through the caller's heldNow.
bool PlatInputAsk(PlatInput* in, uint8_t vk, bool heldNow) {
  const bool held = heldNow || in->pressedSince[vk];
  in->pressedSince[vk] = false;
  return held;
}

bool PlatInputTake(PlatInput* in, PlatMessage* out) {
  if (in->queue.empty()) return false;
  *out = in->queue.front();
  in->queue.pop_front();
  in->lastX = out->x;
  in->lastY = out->y;
  return true;
}

int PlatInputRemove(PlatInput* in, bool (*match)(uint16_t kind), int most, void (*tell)(const PlatMessage& message)) {
  int removed = 0;
  for (auto it = in->queue.begin(); it != in->queue.end() && removed < most;) {
    if (match(it->kind)) {
      // Told before the erase, which destroys the message.
      if (tell != nullptr) tell(*it);
      it = in->queue.erase(it);
      removed++;
    } else {
      ++it;
    }
  }
  return removed;
}

void PlatInputLastPos(const PlatInput* in, int16_t* x, int16_t* y) {
  *x = in->lastX;
  *y = in->lastY;
}

uint64_t PlatRealClock100ns() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_sec) * PLAT_CLOCK_PER_SECOND + static_cast<uint64_t>(now.tv_nsec) / 100u;
}

uint64_t PlatVirtualClock100ns(uint64_t startSeconds, uint64_t ms) {
  return startSeconds * PLAT_CLOCK_PER_SECOND + ms * PLAT_CLOCK_PER_MS;
}
