// SPDX-License-Identifier: GPL-3.0-or-later
// The stream routines: open, close, start and stop stream 0 on the
// platform's audio device.
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"

namespace {

enum : int16_t { SND_STREAM = 0, SND_NO_STREAM = -1 };

AudioState* OpenState(int16_t stream) {
  if (stream != SND_STREAM) return nullptr;
  return SysEngine()->audio;
}

void FillFormat(SndFormat* format, uint32_t rateCode, uint32_t wide, uint32_t stereo) {
  std::memset(format, 0, sizeof *format);
  format->formatTag = SND_FORMAT_PCM;
  format->channels = stereo != 0 ? 2 : 1;
  format->sampleRate = rateCode < SND_RATE_CODES ? SND_RATE_HZ[rateCode] : 0;
  format->bitsPerSample = wide != 0 ? 16 : 8;
  format->blockAlign = static_cast<uint16_t>(format->bitsPerSample / 8 * format->channels);
  format->avgBytesPerSec = format->sampleRate * format->blockAlign;
  format->extraSize = 0;
}

// The device: reset (it gives back every buffer), unprepare the headers,
// close. Caller holds the stream lock.
void CloseDevice(AudioState* a) {
  if (a->device != 0 && Plat() != nullptr) Plat()->closeAudio();
  a->device = 0;
  a->queuedCount = 0;
  for (SndBufferHeader& header : a->headers) header.prepared = 0;
}

}  // namespace

int16_t SndOpen(uint32_t rateCode, uint16_t wide, uint16_t stereo, SndMixer mixer, void* data) {
  AudioState* a = SysEngine()->audio;
  if (a == nullptr) return SND_NO_STREAM;
  bool wasRunning = false;
  {
    std::lock_guard<std::mutex> hold(a->streamLock);
    wasRunning = a->running == 1;
  }
  if (wasRunning) {
    SndStop(SND_STREAM);
    SndClose(SND_STREAM);
    if (SysEngine()->platform != nullptr) SysEngine()->platform->audioStream = SND_NO_STREAM;
  } else {
    // a device left open while stopped is closed too: there is only one
    SndClose(SND_STREAM);
  }
  std::lock_guard<std::mutex> hold(a->streamLock);
  a->rateCode = rateCode;
  a->wideSamples = wide;
  a->stereo = stereo;
  FillFormat(&a->format, rateCode, wide, stereo);
  // no device takes a rate of 0; the platform has a single output device
  if (a->format.sampleRate == 0 || Plat() == nullptr) return SND_NO_STREAM;
  const uint32_t align = a->format.blockAlign;
  uint32_t frames = Plat()->audioBufferFrames(a->format.sampleRate);
  if (frames == 0 || frames * align > SND_MIX_COUNT) frames = SND_MIX_COUNT / align;
  PlatAudioSpec spec{a->format.sampleRate, a->format.bitsPerSample, a->format.channels, frames};
  if (!Plat()->openAudio(spec)) return SND_NO_STREAM;
  a->mixBytes = static_cast<uint16_t>(frames * align);
  a->device = 1;
  a->mixer = mixer;
  a->mixerData = data;
  return SND_STREAM;
}

void SndClose(int16_t stream) {
  AudioState* a = OpenState(stream);
  if (a == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(a->streamLock);
    CloseDevice(a);
  }
  std::lock_guard<std::mutex> hold(a->lock);
  a->freeBuffers = SND_BUFFERS;
}

void SndStart(int16_t stream) {
  AudioState* a = OpenState(stream);
  if (a == nullptr) return;
  std::lock_guard<std::mutex> hold(a->streamLock);
  if (a->running == 0 && a->device != 0 && Plat() != nullptr) Plat()->pauseAudio(false);
  a->running = 1;
}

void SndStop(int16_t stream) {
  AudioState* a = OpenState(stream);
  if (a == nullptr) return;
  std::lock_guard<std::mutex> hold(a->streamLock);
  // the device plays out what it holds and falls quiet without a step
  if (a->running == 1 && a->device != 0 && Plat() != nullptr) Plat()->pauseAudio(true);
  a->running = 0;
}
