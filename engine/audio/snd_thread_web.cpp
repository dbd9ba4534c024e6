// SPDX-License-Identifier: GPL-3.0-or-later
// The mixing "thread" of the web page: a pass that the page's message wait
// runs on its one thread, every few milliseconds. Each pass gives back the
// buffers the device has played and fills every free one, as the thread's
// loop does between its waits.
#include <new>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/platform/web.h"

namespace {
uint32_t gNextBuffer = 0;
bool gRefuseThreads = false;

void MixPass(void* data) {
  AudioState* a = static_cast<AudioState*>(data);
  SndCollectDone(a);
  while (SndFreeBuffers(a) > 0 && SndWriteBuffer(a, gNextBuffer)) gNextBuffer = (gNextBuffer + 1) % SND_BUFFERS;
  a->passes++;
}
}  // namespace

void SndRefuseThreads(bool refuse) { gRefuseThreads = refuse; }

bool SndStartThread(AudioState* a, PlatformRecord* p) {
  a->stopEvent = new (std::nothrow) SndEvent;
  if (a->stopEvent == nullptr || gRefuseThreads) return false;
  {
    std::lock_guard<std::mutex> hold(a->lock);
    a->freeBuffers = SND_BUFFERS;
  }
  gNextBuffer = 0;
  PlatWebSetAudioPass(MixPass, a);
  p->audioThread = a;  // marks the pass as running
  return true;
}

bool SndEndThread(AudioState* a, PlatformRecord* p) {
  if (p == nullptr || p->audioThread == nullptr) return true;
  PlatWebSetAudioPass(nullptr, nullptr);
  a->stopEvent->set = true;
  a->threadEnded = true;
  p->audioThread = nullptr;
  return true;
}
