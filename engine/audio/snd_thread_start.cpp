// SPDX-License-Identifier: GPL-3.0-or-later
// The mixing thread of a platform with threads: a std::thread running the
// mixing loop, ended through the stop event.
#include <chrono>
#include <new>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace {
bool gRefuseThreads = false;
}

void SndRefuseThreads(bool refuse) { gRefuseThreads = refuse; }

bool SndStartThread(AudioState* a, PlatformRecord* p) {
  a->stopEvent = new (std::nothrow) SndEvent;
  if (a->stopEvent == nullptr) return false;
  p->audioThread = nullptr;
  if (gRefuseThreads) return false;
  try {
    p->audioThread = new std::thread(SndMixLoop, a);
  } catch (...) {
    p->audioThread = nullptr;
  }
  return p->audioThread != nullptr;
}

// Sets the stop event and waits for the thread; false when it did not end
// in time (it is then left to itself, and its state block with it).
bool SndEndThread(AudioState* a, PlatformRecord* p) {
  auto* thread = static_cast<std::thread*>(p != nullptr ? p->audioThread : nullptr);
  if (a->stopEvent == nullptr || thread == nullptr) return true;
  bool ended = false;
  {
    std::unique_lock<std::mutex> hold(a->stopEvent->lock);
    a->stopEvent->set = true;
    a->stopEvent->changed.notify_all();
    ended = a->stopEvent->changed.wait_for(hold, std::chrono::milliseconds(SND_STOP_WAIT_MS),
                                           [a] { return a->threadEnded; });
  }
  if (ended) {
    thread->join();
  } else {
    thread->detach();
  }
  delete thread;
  p->audioThread = nullptr;
  return ended;
}
