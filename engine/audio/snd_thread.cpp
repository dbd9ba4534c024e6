// SPDX-License-Identifier: GPL-3.0-or-later
// The mixing thread: asks the open stream's mixer for a buffer whenever the
// device holds fewer than three, writes it to the device and polls the stop
// event every 10 ms (at once while buffers are free).
#include <chrono>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"

uint16_t SndFreeBuffers(AudioState* a) {
  std::lock_guard<std::mutex> hold(a->lock);
  return a->freeBuffers;
}

bool SndWriteBuffer(AudioState* a, uint32_t i) {
  std::lock_guard<std::mutex> hold(a->streamLock);
  if (a->running != 1 || a->device == 0) return false;
  uint8_t* buffer = a->buffers[i];
  const uint32_t count = a->mixBytes;
  if (a->mixer != nullptr) {
    a->mixer(a->mixerData, buffer, count);
  } else {
    std::memset(buffer, 0, count);
  }
  SndBufferHeader& header = a->headers[i];  // unprepared, cleared, filled, prepared
  std::memset(&header, 0, sizeof header);
  header.data = buffer;
  header.length = count;  // what the mixer wrote, whatever the format
  header.prepared = 1;
  Plat()->queueAudio(header.data, header.length);
  if (a->queuedCount == SND_BUFFERS) {
    std::memmove(a->queuedLengths, a->queuedLengths + 1, sizeof a->queuedLengths[0] * (SND_BUFFERS - 1));
    a->queuedCount--;
  }
  a->queuedLengths[a->queuedCount++] = header.length;
  std::lock_guard<std::mutex> count_hold(a->lock);
  a->freeBuffers--;
  return true;
}

namespace {

void MarkEnded(AudioState* a) {
  std::lock_guard<std::mutex> hold(a->stopEvent->lock);
  a->threadEnded = true;
  a->stopEvent->changed.notify_all();
}

}  // namespace

bool SndWaitEvent(SndEvent* event, uint32_t ms) {
  std::unique_lock<std::mutex> hold(event->lock);
  event->changed.wait_for(hold, std::chrono::milliseconds(ms), [event] { return event->set; });
  return event->set;
}

void SndDeviceNotify(AudioState* a, uint32_t message) {
  if (message != SND_MSG_DONE) return;
  std::lock_guard<std::mutex> hold(a->lock);
  a->freeBuffers++;
}

// The platform keeps no per-buffer notice: a buffer is done once the bytes
// still queued on the device no longer reach into it.
void SndCollectDone(AudioState* a) {
  std::lock_guard<std::mutex> hold(a->streamLock);
  if (a->device == 0 || a->queuedCount == 0) return;
  const uint32_t queued = Plat()->queuedAudio();
  uint32_t held = 0;
  for (uint32_t k = 0; k < a->queuedCount; k++) held += a->queuedLengths[k];
  while (a->queuedCount > 0 && queued <= held - a->queuedLengths[0]) {
    held -= a->queuedLengths[0];
    std::memmove(a->queuedLengths, a->queuedLengths + 1, sizeof a->queuedLengths[0] * (SND_BUFFERS - 1));
    a->queuedCount--;
    SndDeviceNotify(a, SND_MSG_DONE);
  }
}

// The device is fed from a queue of up to three buffers of the platform's
// length (35 ms at 22,050 Hz on the desktop).
void SndMixLoop(AudioState* a) {
  if (a == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(a->lock);
    a->freeBuffers = SND_BUFFERS;
  }
  // above normal, so that the device does not run dry while the game draws;
  // best effort: the stream plays on at normal priority when refused
  if (Plat() != nullptr && Plat()->raiseThreadPriority != nullptr) Plat()->raiseThreadPriority();
  uint32_t i = 0;
  bool stopped = false;  // the last wait found the stop event set
  for (;;) {
    const bool wrote = SndWriteBuffer(a, i);
    if (wrote) {
      while (SndFreeBuffers(a) == 0 && !stopped) {
        stopped = SndWaitEvent(a->stopEvent, SND_POLL_MS);
        SndCollectDone(a);
      }
      i = (i + 1) % SND_BUFFERS;
    }
    if (stopped) break;
    // a buffer free after a write is filled at once (the stop event only
    // looked at): a thread held up refills the whole queue, and a buffer
    // given back is refilled without another poll's delay
    stopped = SndWaitEvent(a->stopEvent, wrote && SndFreeBuffers(a) > 0 ? 0u : uint32_t(SND_POLL_MS));
    SndCollectDone(a);
    if (stopped) break;
    a->passes++;
  }
  MarkEnded(a);
}
