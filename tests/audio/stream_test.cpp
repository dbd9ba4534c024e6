// SPDX-License-Identifier: GPL-3.0-or-later
// The audio stream and its mixing thread, on the headless device.
#include <algorithm>

#include "tests/audio/stream_fixture.h"

namespace {

// Follows the stream through opening, starting, stopping, closing and shutdown by comparing the
// free buffer count, the bytes queued on the headless device and the bytes it has played. The
// mixing thread is real, so expected states are awaited with WaitFor(), and claims that nothing
// happens are checked after WaitForFullPass(). AllEqual() also holds for no bytes at all, which is
// why the tests check the size or emptiness of the played audio before relying on it.
bool AllEqual(const std::vector<uint8_t>& bytes, uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

TEST_F(StreamTest, StartUpOpensTheSilentDefaultStreamAndKeepsThreeBuffersQueued) {
  // Read before start-up, because the check at the end is on the difference.
  const uint32_t raised = PlatHeadlessRaisedThreads();
  ASSERT_TRUE(SndInit());
  EXPECT_EQ(Platform()->audioStream, 0);
  EXPECT_NE(Platform()->audioThread, nullptr);
  EXPECT_EQ(Running(), 1);
  EXPECT_EQ(Audio()->bufferSize, 4096);
  const uint32_t mixed = Audio()->mixBytes;  // the platform's choice: 256 samples at 22,050 Hz
  EXPECT_EQ(mixed, PlatShortAudioFrames(22050));
  EXPECT_EQ(mixed, 256u);
  ASSERT_TRUE(WaitFor([&] { return FreeBuffers() == 0; }));
  EXPECT_EQ(Plat()->queuedAudio(), 3u * mixed);
  PlatHeadlessAdvanceAudio(20);  // 441 bytes played: the first buffer is done
  // Of 768 queued bytes 441 are played, leaving 327. Only the first 256-byte buffer is finished,
  // and its refill brings the queue to 583.
  ASSERT_TRUE(WaitFor([&] { return Plat()->queuedAudio() == 3u * mixed - 441 + mixed; }));
  EXPECT_EQ(PlatHeadlessAudio().size(), 441u);
  // 128 is the midpoint of unsigned 8-bit audio, hence silence.
  EXPECT_TRUE(AllEqual(PlatHeadlessAudio(), 128));
  EXPECT_EQ(PlatHeadlessRaisedThreads(), raised + 1) << "the mixing thread runs above normal priority";
}

TEST_F(StreamTest, RateCodesGiveTheirRatesAndFormat) {
  ASSERT_TRUE(SndInit());
  // Alignment is channels times bytes per sample, so 16-bit stereo at 22050 gives 4 and 88200
  // bytes per second. Code 4 has no rate: the open fails with -1, yet the format is still filled
  // in, with rate 0.
  struct Case {
    uint32_t code;
    uint16_t wide, stereo;
    int16_t stream;
    uint32_t rate, bytesPerSecond;
    uint16_t align;
  } cases[] = {
      {0, 0, 0, 0, 8000, 8000, 1},   {1, 0, 0, 0, 11025, 11025, 1}, {2, 0, 0, 0, 22050, 22050, 1},
      {3, 0, 0, 0, 44100, 44100, 1}, {2, 1, 1, 0, 22050, 88200, 4}, {4, 0, 0, -1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // Each open follows the last without a close, so replacing a stream is exercised too.
    EXPECT_EQ(SndOpen(c.code, c.wide, c.stereo, nullptr, nullptr), c.stream) << c.code;
    const SndFormat& f = Audio()->format;
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.sampleRate, c.rate) << c.code;
    EXPECT_EQ(f.avgBytesPerSec, c.bytesPerSecond) << c.code;
    EXPECT_EQ(f.blockAlign, c.align) << c.code;
    EXPECT_EQ(f.channels, c.stereo != 0 ? 2 : 1);
    EXPECT_EQ(f.bitsPerSample, c.wide != 0 ? 16 : 8);
    EXPECT_EQ(f.extraSize, 0);
    // the mixer fills what the device plays, whatever the format
    if (c.stream == 0) {
      EXPECT_EQ(Audio()->mixBytes, PlatShortAudioFrames(c.rate) * c.align) << c.code;
    }
  }
}

TEST_F(StreamTest, AStereoStreamQueuesWhatItsMixerFills) {
  ASSERT_TRUE(SndInit());
  CountingMixer mixer;
  ASSERT_EQ(SndOpen(2, 1, 1, CountingMixer::Mix, &mixer), 0);  // 16-bit stereo
  const uint32_t mixed = Audio()->mixBytes;
  // 256 frames of 4 bytes, 1024 in all.
  EXPECT_EQ(mixed, 4u * 256);
  SndStart(0);
  ASSERT_TRUE(WaitFor([&] { return FreeBuffers() == 0; }));
  EXPECT_EQ(Plat()->queuedAudio(), 3u * mixed);
  // 200 ms is 17640 bytes at this format, far more than the 3072 queued. How much gets played
  // depends on the thread, so only the content is checked.
  PlatHeadlessAdvanceAudio(200);
  ASSERT_FALSE(PlatHeadlessAudio().empty());
  EXPECT_TRUE(AllEqual(PlatHeadlessAudio(), mixer.value)) << "only bytes the mixer wrote reach the device";
}

TEST_F(StreamTest, OpeningWhileRunningReplacesTheDefaultStreamUnstarted) {
  ASSERT_TRUE(SndInit());
  // All three buffers must be with the old device first, or getting three back would prove
  // nothing.
  ASSERT_TRUE(WaitFor([&] { return FreeBuffers() == 0; }));
  CountingMixer mixer;
  ASSERT_EQ(SndOpen(2, 0, 0, CountingMixer::Mix, &mixer), 0);
  EXPECT_EQ(Platform()->audioStream, -1);
  EXPECT_EQ(Running(), 0);
  EXPECT_EQ(FreeBuffers(), 3);  // the old device gave its buffers back
  ASSERT_TRUE(WaitForFullPass());
  EXPECT_EQ(mixer.calls, 0);  // three free buffers, and still not started
  EXPECT_EQ(Plat()->queuedAudio(), 0u);
  SndStart(0);
  ASSERT_TRUE(WaitFor([&] { return mixer.calls >= 3; }));
  PlatHeadlessAdvanceAudio(50);
  EXPECT_FALSE(PlatHeadlessAudio().empty());
  EXPECT_TRUE(AllEqual(PlatHeadlessAudio(), mixer.value));
}

TEST_F(StreamTest, StoppingEndsMixerCallsAndTheDeviceRunsDry) {
  ASSERT_TRUE(SndInit());
  CountingMixer mixer;
  ASSERT_EQ(SndOpen(2, 0, 0, CountingMixer::Mix, &mixer), 0);
  SndStart(0);
  // The call count alone could be reached before the last buffer is queued. With no buffer free as
  // well, the thread has nothing left to mix, so the count read after the stop is final.
  ASSERT_TRUE(WaitFor([&] { return mixer.calls >= 3 && FreeBuffers() == 0; }));
  SndStop(0);  // focus lost
  const int calls = mixer.calls;
  // 400 ms is 8820 bytes against 768 queued.
  PlatHeadlessAdvanceAudio(400);  // more than the three queued buffers last
  ASSERT_TRUE(WaitFor([&] { return FreeBuffers() == 3; }));
  ASSERT_TRUE(WaitForFullPass());
  EXPECT_EQ(mixer.calls, calls);
  EXPECT_EQ(Plat()->queuedAudio(), 0u);
  // Exactly the queued bytes were played: the device adds none of its own once it runs dry.
  EXPECT_EQ(PlatHeadlessAudio().size(), 3u * Audio()->mixBytes);
  SndStart(0);  // focus regained
  ASSERT_TRUE(WaitFor([&] { return mixer.calls > calls; }));
}

TEST_F(StreamTest, WithNoMixerTheBuffersAreZero) {
  ASSERT_TRUE(SndInit());
  ASSERT_EQ(SndOpen(2, 0, 0, nullptr, nullptr), 0);
  SndStart(0);
  ASSERT_TRUE(WaitFor([&] { return Plat()->queuedAudio() == 3u * Audio()->mixBytes; }));
  PlatHeadlessAdvanceAudio(20);
  EXPECT_EQ(PlatHeadlessAudio().size(), 441u);
  // Zeros, unlike the 128 that the default stream plays.
  EXPECT_TRUE(AllEqual(PlatHeadlessAudio(), 0));
}

TEST_F(StreamTest, OnlyStreamZeroExists) {
  ASSERT_TRUE(SndInit());
  for (int16_t other : {-1, 1, 5}) {
    SndStop(other);
    EXPECT_EQ(Running(), 1) << other;
    SndClose(other);
    EXPECT_EQ(Audio()->device, 1) << other;
  }
  // Stopped first, since a start wrongly accepted for stream 7 would not show while stream 0 is
  // running.
  SndStop(0);
  SndStart(7);
  EXPECT_EQ(Running(), 0);
}

TEST_F(StreamTest, ClosingTwiceOnlyGivesTheBuffersBack) {
  ASSERT_TRUE(SndInit());
  ASSERT_TRUE(WaitFor([&] { return FreeBuffers() == 0; }));
  SndStop(0);
  SndClose(0);
  EXPECT_EQ(FreeBuffers(), 3);
  EXPECT_EQ(Audio()->device, 0);
  // The second close must not count the same three buffers again.
  SndClose(0);
  EXPECT_EQ(FreeBuffers(), 3);
  SndStart(0);  // started with no device: the default mixer is not called
  ASSERT_TRUE(WaitForFullPass());
  EXPECT_EQ(Plat()->queuedAudio(), 0u);
  EXPECT_EQ(FreeBuffers(), 3);
}

TEST_F(StreamTest, ShutdownWithAllBuffersQueuedEndsTheThread) {
  ASSERT_TRUE(SndInit());
  ASSERT_TRUE(WaitFor([&] { return FreeBuffers() == 0; }));
  SndShutdown();  // a thread that would not end would leave its block behind: a leak
  EXPECT_EQ(Audio(), nullptr);
  EXPECT_EQ(Platform()->audioThread, nullptr);
  // Shutting down with no audio state left must be harmless, as TearDown() does it once more.
  SndShutdown();
}

TEST_F(StreamTest, WithoutAPlatformRecordThereIsNoThreadAndNoDefaultStream) {
  SysEngine()->platform = nullptr;
  ASSERT_TRUE(SndInit());
  ASSERT_NE(Audio(), nullptr);
  EXPECT_EQ(Audio()->stopEvent, nullptr);
  EXPECT_EQ(Audio()->device, 0);
  // the completion routine counts only the done message
  SndDeviceNotify(Audio(), 0x3BC);
  EXPECT_EQ(Audio()->freeBuffers, 0);
  SndDeviceNotify(Audio(), SND_MSG_DONE);
  EXPECT_EQ(Audio()->freeBuffers, 1);
  SndShutdown();
  EXPECT_EQ(Audio(), nullptr);
  // TearDown() restores the record as well, which covers an assertion that leaves the test early.
  SysEngine()->platform = Platform();
}

TEST_F(StreamTest, WithoutAMixingThreadTheEngineStartsAndRunsSilent) {
  SndRefuseThreads(true);
  // The result is kept and asserted only after threads are allowed again. An assertion that
  // returned in between would leave them refused for later tests.
  const bool started = SndInit();
  SndRefuseThreads(false);
  ASSERT_TRUE(started) << "only a missing state block or buffer fails the audio start-up";
  EXPECT_EQ(Platform()->audioThread, nullptr);
  EXPECT_EQ(Platform()->audioStream, 0);
  EXPECT_EQ(Running(), 1);
  for (uint8_t* buffer : Audio()->buffers) EXPECT_NE(buffer, nullptr);
  EXPECT_EQ(Plat()->queuedAudio(), 0u);  // nobody feeds the device: silence
  SndShutdown();
  EXPECT_EQ(Audio(), nullptr);
}

TEST_F(StreamTest, WithoutAnAudioStateNothingOpens) {
  // SndInit() has not been called, so there is no audio state. The three calls after this one have
  // no result to check: they only have to return.
  EXPECT_EQ(SndOpen(2, 0, 0, nullptr, nullptr), -1);
  SndStart(0);
  SndStop(0);
  SndClose(0);
}

}  // namespace
