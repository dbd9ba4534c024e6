// SPDX-License-Identifier: GPL-3.0-or-later
// Audio start-up and shutdown: the state block, the stop event, the mixing
// thread, the three buffers and the silent default stream.
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/platform/options.h"

namespace {

// The engine's default mixer: silence.
void SndSilentMixer(void*, uint8_t* out, uint32_t count) { std::memset(out, 128, count); }

void FreeState(AudioState* a, bool threadEnded) {
  for (uint8_t*& buffer : a->buffers) {
    std::free(buffer);
    buffer = nullptr;
  }
  SysEngine()->audio = nullptr;
  if (!threadEnded) return;  // a thread that would not end may still read the block
  delete a->stopEvent;
  delete a;
}

}  // namespace

bool SndInit() {
  EngineRecord* e = SysEngine();
  AudioState* a = new (std::nothrow) AudioState();
  if (a == nullptr) return false;
  e->audio = a;
  PlatformRecord* p = e->platform;
  if (p != nullptr) {
    // without a mixing thread the stream still opens and nobody feeds it:
    // the game runs silent, as it does without a device
    if (!SndStartThread(a, p)) PlatReport("no mixing thread: the game runs silent");
    a->bufferSize = SND_BUFFER_SIZE;
    bool ok = true;
    for (uint32_t i = 0; i < SND_BUFFERS && ok; i++) {
      a->buffers[i] = static_cast<uint8_t*>(std::calloc(SND_BUFFER_SIZE, 1));
      ok = a->buffers[i] != nullptr;
    }
    if (!ok) {
      FreeState(a, SndEndThread(a, p));
      return false;
    }
    p->audioStream = SndOpen(SND_RATE_22050, 0, 0, SndSilentMixer, p);  // 8-bit mono
    if (p->audioStream != -1) SndStart(p->audioStream);
    else PlatReport("no sound: the game runs silent");
  }
  return true;
}

void SndShutdown() {
  EngineRecord* e = SysEngine();
  AudioState* a = e->audio;
  if (a == nullptr) return;
  SndStop(0);
  SndClose(0);
  FreeState(a, SndEndThread(a, e->platform));
}
