// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's audio stream on the headless backend's device, with the real
// mixing thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/platform/headless.h"
#include "engine/platform/platform.h"

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  AudioState* Audio() { return SysEngine()->audio; }
  PlatformRecord* Platform() { return platform_; }
  uint16_t FreeBuffers();
  uint8_t Running();
  // Polls until ok holds; false after a generous real-time limit.
  static bool WaitFor(const std::function<bool()>& ok);
  // Waits until the mixing thread has run one whole pass of its loop begun
  // after the call: whatever it would do with a free buffer, it has done.
  bool WaitForFullPass();

  PlatformRecord* platform_ = nullptr;
};

// A mixer that fills its buffers with one value and counts its calls.
struct CountingMixer {
  std::atomic<int> calls{0};
  uint8_t value = 77;
  static void Mix(void* data, uint8_t* out, uint32_t count);
};
