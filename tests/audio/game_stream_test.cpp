// SPDX-License-Identifier: GPL-3.0-or-later
// The game's mixer on the real mixing thread: the game thread plays effects,
// changes volumes and loads and frees modules while buffers are mixed. Run
// under ThreadSanitizer this is the check that the sound lock covers every
// shared field.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <set>

#include "engine/core/core.h"
#include "tests/audio/sound_fixture.h"
#include "tests/audio/stream_fixture.h"

namespace {

constexpr ResourceId kOtherSong = 6100;

std::vector<PackEntry> TwoSongsAndEffects() {
  TestModule a;
  a.samples.push_back(TestSample{BurstSample(3000, 90), 0, 3000, 0, 64});
  a.samples.push_back(TestSample{BurstSample(500, 70), 0, 0, 0, 50});
  for (int row = 0; row < 64; row += 2) a.Cell(0, row, row % 4, 1 + row % 2, 214 + row, CMD_VOLUME_SLIDE, 0x01);
  TestModule b = a;
  b.Cell(0, 8, 0, 2, 300, CMD_SPEED, 3);
  std::vector<PackEntry> out = a.Resources(kSong);
  for (PackEntry& e : b.Resources(kOtherSong)) {
    if (e.id >= MOD_SAMPLE_BASE + 31 || e.id < MOD_SAMPLE_BASE) out.push_back(e);
  }
  out.push_back(PackEntry{7000, BurstSample(4000, 100)});
  out.push_back(PackEntry{7001, BurstSample(900, 60)});
  return out;
}

class GameStreamTest : public StreamTest {
 protected:
  void TearDown() override {
    RenderHostClose(&host_);  // ModClose, ModUnload, SfxFreeAll
    StreamTest::TearDown();
  }
  RenderHost host_;
};

TEST_F(GameStreamTest, TheGameMixesOnTheMixingThreadWhileTheGameThreadChangesEverything) {
  ASSERT_TRUE(SndInit());
  ASSERT_TRUE(RenderHostOpen(&host_, TwoSongsAndEffects()));
  EXPECT_EQ(ModRecord()->stream, 0);  // the game's stream replaced the default one
  EXPECT_EQ(Platform()->audioStream, -1);
  // the device plays on a clock of its own; the game thread never waits on
  // it, so nothing but the sound lock orders its writes against the mixer's
  std::atomic<bool> playing{true};
  std::thread device([&] {
    while (playing) {
      PlatHeadlessAdvanceAudio(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  ModLoad(kSong);
  ModPlay();
  for (int step = 0; step < 3000; step++) {
    if (step % 3 == 0) SfxPlay(uint8_t(step % 2));
    if (step % 400 == 10) ModSetVolume(int8_t(step % 65));
    if (step % 400 == 20) SfxSetVolume(int8_t(64 - step % 65));
    if (step % 500 == 250) ModStop();
    if (step % 500 == 300) ModPlay();
    if (step % 700 == 350) ModLoad(step % 1400 == 350 ? kOtherSong : kSong);
    if (step % 700 == 360) ModPlay();
    if (step == 2000) ModUnload();
    if (step == 2100) ModLoad(kSong);
    if (step == 2110) ModPlay();
    {
      SoundGuard hold;  // what the game may read of the record meanwhile
      ASSERT_LE(ModRecord()->channels[4].mixVolume, 64);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  playing = false;
  device.join();
  const std::vector<uint8_t>& heard = PlatHeadlessAudio();
  EXPECT_GT(heard.size(), 4u * 2048);
  std::set<uint8_t> levels(heard.begin(), heard.end());
  EXPECT_GT(levels.size(), 10u) << "music and effects reached the device";
}

TEST_F(GameStreamTest, ClosingTheGamesStreamStopsTheMixerBeforeTheModuleIsFreed) {
  ASSERT_TRUE(SndInit());
  ASSERT_TRUE(RenderHostOpen(&host_, TwoSongsAndEffects()));
  for (int round = 0; round < 20; round++) {
    ModLoad(kSong);
    ModPlay();
    SfxPlay(0);
    PlatHeadlessAdvanceAudio(30);
    ModClose();
    ModUnload();  // the mixing thread may be between buffers, never inside ModMix
    SfxFreeAll();
    SfxLoadAll();
    ModInit(2, 0);
  }
}

}  // namespace
