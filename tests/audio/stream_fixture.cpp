// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/audio/stream_fixture.h"

#include <chrono>
#include <cstring>
#include <thread>

// Runs the engine's audio stream over the headless platform. SetUp() starts only the memory module
// and keeps the platform record, which TearDown() puts back after shutting the audio down, in case
// a test cleared it. Buffer and running state are read under their locks.
void StreamTest::SetUp() {
  SysStartup startup;
  startup.modules = SYS_MODULE_MEMORY;  // each test starts the audio itself
  startup.backend = PlatHeadlessBackend();
  ASSERT_TRUE(SysStartModules(startup));
  platform_ = SysEngine()->platform;
}

void StreamTest::TearDown() {
  SndShutdown();
  SysEngine()->platform = platform_;
  SysStopModules();
}

uint16_t StreamTest::FreeBuffers() {
  std::lock_guard<std::mutex> hold(Audio()->lock);
  return Audio()->freeBuffers;
}

uint8_t StreamTest::Running() {
  std::lock_guard<std::mutex> hold(Audio()->streamLock);
  return Audio()->running;
}

bool StreamTest::WaitFor(const std::function<bool()>& ok) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ok()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool StreamTest::WaitForFullPass() {
  const uint32_t start = Audio()->passes;
  // One more pass is not enough, as it may have been under way already: from 7, pass 8 may predate
  // the call, but pass 9 cannot.
  return WaitFor([&] { return Audio()->passes >= start + 2; });
}

void CountingMixer::Mix(void* data, uint8_t* out, uint32_t count) {
  auto* self = static_cast<CountingMixer*>(data);
  std::memset(out, self->value, count);
  self->calls++;
}
