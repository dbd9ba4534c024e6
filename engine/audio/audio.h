// SPDX-License-Identifier: GPL-3.0-or-later
// Audio: the output stream and its mixing thread.
//
// One stream exists, number 0. Whoever opens it names a mixer routine; the
// mixing thread calls it for every free output buffer while the stream is
// started, hands the buffer to the platform's device and counts the buffers
// the device gives back. The engine opens the stream at start-up with a
// silent default mixer; the game later opens it with its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/api/api.h"
#include "engine/platform/platform.h"

struct PlatformRecord;  // engine/core

enum : uint32_t {
  SND_BUFFERS = 3,            // output buffers
  SND_BUFFER_SIZE = 4096,     // bytes each: the most a buffer can hold
  SND_MIX_COUNT = 2048,       // the most bytes the mixer fills per buffer (half a buffer, as ever)
  SND_POLL_MS = PLAT_AUDIO_POLL_MS,  // the thread's stop-event wait
  SND_STOP_WAIT_MS = 1000,    // how long shutdown waits for the thread
  SND_MSG_DONE = 0x3BD,       // completion message: the device is done with a buffer
  SND_FORMAT_PCM = 1,
};

// Manual-reset event: set once, stays set.
struct SndEvent {
  std::mutex lock;
  std::condition_variable changed;
  bool set = false;
};

// The stream format, field for field the platform's wave format record.
struct SndFormat {
  uint16_t formatTag;       // SND_FORMAT_PCM
  uint16_t channels;        // 1 mono, 2 stereo
  uint32_t sampleRate;      // Hz; 0 for an unknown rate code
  uint32_t avgBytesPerSec;  // sampleRate * blockAlign
  uint16_t blockAlign;      // bytes per sample frame
  uint16_t bitsPerSample;   // 8 or 16
  uint16_t extraSize;       // 0
};

// One output buffer's header as the device sees it.
struct SndBufferHeader {
  uint8_t* data;            // the buffer
  uint32_t length;          // bytes written to the device
  uint8_t prepared;         // 1 between prepare and unprepare
};

// The engine's audio block: plain heap, one per program; EngineRecord::audio.
struct AudioState {
  SndEvent* stopEvent;           // "AudioDeathEvent"; setting it ends the thread; null when none
  std::mutex lock;               // guards freeBuffers, and nothing else
  uint16_t freeBuffers;          // buffers the device is not holding: 3 when idle
  uint8_t device;                // 1 while the platform's device is open
  SndFormat format;              // of the open stream
  SndBufferHeader headers[SND_BUFFERS];
  uint32_t rateCode;             // 0..3: 8000, 11025, 22050, 44100 Hz
  uint32_t wideSamples;          // nonzero for 16-bit samples
  uint32_t stereo;               // nonzero for two channels
  uint16_t bufferSize;           // bytes per output buffer: 4096
  uint8_t* buffers[SND_BUFFERS]; // 4096 bytes each, plain heap, zero-filled
  // Bytes the mixer fills per buffer and the device plays of it: the
  // platform's frames for the open stream's rate times its block alignment,
  // at most SND_MIX_COUNT. The mixer's count and the queued length agree
  // for every format.
  uint16_t mixBytes;
  uint8_t running;               // 1 while the thread calls the mixer
  SndMixer mixer;                // of the open stream; null: buffers of 0
  void* mixerData;               // handed to the mixer on every call
  // The stream lock: held by the mixing thread around a mixer call and the
  // device write that follows, and by every routine that changes running,
  // the mixer or the device. Once SndStop or SndClose returns, no mixer call
  // is under way and none starts until the next SndStart.
  std::mutex streamLock;
  uint32_t queuedLengths[SND_BUFFERS];  // bytes of each buffer the device holds, oldest first
  uint8_t queuedCount;                  // buffers the device holds
  bool threadEnded;                     // set by the thread as it ends (under stopEvent->lock)
  std::atomic<uint32_t> passes;         // whole passes of the thread's loop, for watching it
};

bool SndInit();       // false when the state block or a buffer cannot be had
void SndShutdown();

// The device's completion routine; SND_MSG_DONE gives one buffer back, any
// other message is ignored.
void SndDeviceNotify(AudioState* audio, uint32_t message);
// Called by the thread after each wait: hands back every buffer the device
// has finished playing.
void SndCollectDone(AudioState* audio);
// The mixing thread's body; a null state ends it at once.
void SndMixLoop(AudioState* audio);
// The mixing thread's start and end, the platform's own kind (a thread, or
// passes the page runs). Start makes the stop event, false when no thread
// could be made; end sets it and waits, false when the thread did not end in
// time (the state block is then left).
bool SndStartThread(AudioState* audio, PlatformRecord* platform);
bool SndEndThread(AudioState* audio, PlatformRecord* platform);
// Tests: while refused, no mixing thread can be made (the start fails as a
// platform out of threads does).
void SndRefuseThreads(bool refuse);
// Mixes buffer i and writes it to the device; false when the stream is not
// running or has no device (then the mixer is not called).
bool SndWriteBuffer(AudioState* audio, uint32_t i);
uint16_t SndFreeBuffers(AudioState* audio);
// Waits up to ms for the event; true when it is set.
bool SndWaitEvent(SndEvent* event, uint32_t ms);
