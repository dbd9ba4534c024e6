// SPDX-License-Identifier: GPL-3.0-or-later
// How late an effect is heard: on the headless device's virtual clock, the
// delay from SfxPlay to the first sample of the effect leaving the device,
// with the game's mixer on the real mixing thread and the buffer length the
// platform chooses.
#include <cstdio>

#include "tests/audio/sound_fixture.h"
#include "tests/audio/stream_fixture.h"

namespace {

constexpr uint32_t kDesktopLimitMs = 60;   // from the tick that plays the effect to its sound
constexpr uint32_t kLongestWaitMs = 400;   // of virtual time for the effect to come out

class EffectLatencyTest : public StreamTest {
 protected:
  void TearDown() override {
    RenderHostClose(&host_);
    StreamTest::TearDown();
  }
  // The thread has refilled what the device took: three buffers are queued
  // again, the oldest perhaps part played.
  bool QueueFull() { return Plat()->queuedAudio() > (SND_BUFFERS - 1) * uint32_t(Audio()->mixBytes); }
  // One millisecond of the device's clock, then the thread catches up.
  void Play1ms() {
    PlatHeadlessAdvanceAudio(1);
    ASSERT_TRUE(WaitFor([&] { return QueueFull(); }));
  }
  RenderHost host_;
};

TEST_F(EffectLatencyTest, AnEffectLeavesTheDeviceWithinTheDesktopsLimit) {
  ASSERT_TRUE(SndInit());
  ASSERT_TRUE(RenderHostOpen(&host_, {PackEntry{SFX_RESOURCE_BASE, BurstSample(4000, 100)}}));
  ASSERT_EQ(ModRecord()->stream, 0);
  const uint32_t bufferBytes = Audio()->mixBytes;
  ASSERT_GT(bufferBytes, 0u);
  ASSERT_TRUE(WaitFor([&] { return QueueFull(); }));
  // a while of silence, so that the effect falls anywhere in a buffer
  for (int ms = 0; ms < 37; ms++) Play1ms();
  if (HasFatalFailure()) return;
  const std::vector<uint8_t>& heard = PlatHeadlessAudio();
  ASSERT_FALSE(heard.empty());
  const size_t before = heard.size();
  const uint8_t rest = heard.back();
  SfxPlay(0);
  size_t first = 0;
  for (uint32_t ms = 0; ms < kLongestWaitMs && first == 0; ms++) {
    Play1ms();
    if (HasFatalFailure()) return;
    for (size_t i = before; i < heard.size() && first == 0; i++) {
      if (heard[i] != rest) first = i;
    }
  }
  ASSERT_NE(first, 0u) << "the effect never left the device";
  const uint32_t rate = Audio()->format.sampleRate;
  const uint32_t delayMs = uint32_t((first - before) * 1000 / rate);
  // the thread sees a free buffer up to one poll late, and the desktop's
  // device holds one buffer of its own besides the queue
  const uint32_t bufferMs = (bufferBytes * 1000 + rate - 1) / rate;
  const uint32_t desktopMs = delayMs + SND_POLL_MS + bufferMs;
  std::printf("effect heard %u ms after SfxPlay (buffers of %u samples, %u ms); on the desktop at most %u ms\n",
              delayMs, bufferBytes, bufferMs, desktopMs);
  EXPECT_LE(delayMs, SND_BUFFERS * bufferMs + 1);
  EXPECT_LE(desktopMs, kDesktopLimitMs);
}

}  // namespace
