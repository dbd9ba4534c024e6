// SPDX-License-Identifier: GPL-3.0-or-later
// The stream through SDL2: SDL's disk driver stands in for a sound card and
// keeps what it played; with no driver at all the game runs silent.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/events/events.h"
#include "engine/platform/platform.h"
#include "tests/common/scratch.h"
#include "tests/audio/sound_fixture.h"

namespace {

class SdlOutputTest : public ::testing::Test {
 protected:
  // Opens the SDL backend with the given audio driver and starts audio.
  void StartSdl(const char* driver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
    // the disk driver takes a 12 ms buffer every 40 ms: a mixing thread held
    // up by a loaded test machine does not run it dry (it would write
    // silence into the capture)
    setenv("SDL_DISKAUDIODELAY", "40", 1);
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_AUDIO;
    startup.backend = PlatSdlBackend();
    started_ = true;
    if (!SysStartModules(startup)) {
      if (Plat() == nullptr) GTEST_SKIP() << "SDL2 cannot start here";
      FAIL() << "the audio did not start";
    }
    platform_ = SysEngine()->platform;
  }
  void TearDown() override {
    RenderHostClose(&host_);
    if (!started_) return;
    SysStopModules();
  }
  uintmax_t CapturedBytes() const {
    std::error_code missing;
    const uintmax_t size = std::filesystem::file_size(capture_, missing);
    return missing ? 0 : size;
  }
  // Waits until the device has played `more` bytes beyond what it had.
  void PlayFurther(uintmax_t more) {
    const uintmax_t until = CapturedBytes() + more;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (CapturedBytes() < until && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The window procedure's focus change, as the window gets it.
  void Focus(bool gained) {
    platform_->window = 1;  // the window the procedure serves (none is made here)
    SysWindowProc(PlatMessage{PMSG_ACTIVATE, uint16_t(gained ? 1 : 0), 0, 0});
  }
  std::vector<uint8_t> Captured() {
    std::vector<uint8_t> bytes;
    FileRead(capture_, &bytes);
    return bytes;
  }

  ScratchDir scratch_{"quib-sdl"};
  ScratchConfigDir config_;
  std::string capture_ = scratch_.path + "/capture.raw";
  bool started_ = false;
  PlatformRecord* platform_ = nullptr;
  RenderHost host_;
};

std::vector<PackEntry> Song() {
  TestModule m;
  m.samples.push_back(TestSample{BurstSample(1500, 90), 0, 1500, 0, 64});
  for (int row = 0; row < 64; row++) m.Cell(0, row, row % 4, 1, 200 + 4 * row);
  std::vector<PackEntry> out = m.Resources(kSong);
  out.push_back(PackEntry{7000, BurstSample(3000, 100)});
  return out;
}

// The device plays the mix from byte `at` on, its level shifted by a whole
// number of levels that moves by one level at a time, now and then.
bool PlaysShifted(const std::vector<uint8_t>& heard, size_t at, const std::vector<uint8_t>& mix) {
  constexpr size_t kLeastBetweenMoves = 32;
  int shift = int(heard[at]) - int(mix[0]);
  size_t moves = 0;
  for (size_t i = 1; i < mix.size(); i++) {
    const int now = int(heard[at + i]) - int(mix[i]);
    if (now == shift) continue;
    if (std::abs(now - shift) > 1 || ++moves > mix.size() / kLeastBetweenMoves) return false;
    shift = now;
  }
  return true;
}

TEST_F(SdlOutputTest, TheDiskDriverPlaysWhatTheGameMixes) {
  StartSdl("disk");
  ASSERT_EQ(platform_->audioStream, 0) << "the disk driver did not open";
  ASSERT_TRUE(RenderHostOpen(&host_, Song()));
  ASSERT_EQ(ModRecord()->stream, 0);
  SndStop(ModRecord()->stream);  // the song starts with a buffer
  ModLoad(kSong);
  ModPlay();
  SfxPlay(0);
  SndStart(ModRecord()->stream);
  // the disk driver writes what it plays, at the pace of a sound card
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (CapturedBytes() < 16000u && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ModClose();
  const std::vector<uint8_t> heard = Captured();
  ASSERT_GT(heard.size(), 12000u);
  // the same from a fresh start, offline (no stream once audio is down)
  RenderHostClose(&host_);
  SndShutdown();
  ASSERT_TRUE(RenderHostOpen(&host_, Song()));
  RenderCue effect;
  effect.effect = 0;
  const std::vector<uint8_t> expected = RenderSong(kSong, 12000, {effect});
  bool found = false;
  for (size_t at = 0; at + expected.size() <= heard.size() && !found; at++) found = PlaysShifted(heard, at, expected);
  EXPECT_TRUE(found) << "the device did not play the game's mix";
}

// A song whose mix moves slowly and stays away from its own centre: a slow
// wave that rests high and low, with short ramps between, on all four
// tracks. Every step in what the device plays is then one of the stream's
// edges, and where the stream stops it is far from the device's silence.
std::vector<PackEntry> SlowSong() {
  constexpr int kHold = 80, kRamp = 48, kSwing = 100;
  TestModule m;
  std::vector<uint8_t> wave;
  for (int i = 0; i < kHold; i++) wave.push_back(uint8_t(MIX_SILENCE + kSwing));
  for (int i = 1; i <= kRamp; i++) wave.push_back(uint8_t(MIX_SILENCE + kSwing - 2 * kSwing * i / kRamp));
  for (int i = 0; i < kHold; i++) wave.push_back(uint8_t(MIX_SILENCE - kSwing));
  for (int i = 1; i <= kRamp; i++) wave.push_back(uint8_t(MIX_SILENCE - kSwing + 2 * kSwing * i / kRamp));
  m.samples.push_back(TestSample{wave, 0, uint16_t(wave.size()), 0, 64});
  for (int k = 0; k < MOD_TRACKS; k++) m.Cell(0, 0, k, 1, 1712);
  return m.Resources(kSong);
}

TEST_F(SdlOutputTest, TheSpeakerHearsNoStepAsTheStreamStartsStopsAndChangesFocus) {
  constexpr int kMostStep = 8;  // levels between two bytes the device plays
  StartSdl("disk");
  ASSERT_EQ(platform_->audioStream, 0) << "the disk driver did not open";
  PlayFurther(2048);  // the engine's silent default stream
  ASSERT_TRUE(RenderHostOpen(&host_, SlowSong()));  // the game's stream, its music off
  PlayFurther(2048);
  ModLoad(kSong);
  ModPlay();
  PlayFurther(4096);  // the song's first row comes 2,646 samples in
  Focus(false);
  PlayFurther(4096);  // what the device holds plays out, then it falls quiet
  Focus(true);
  PlayFurther(4096);
  ModClose();
  const std::vector<uint8_t> heard = Captured();
  ASSERT_GT(heard.size(), 16000u);
  int steps = 0, most = 0;
  size_t mostAt = 0;
  for (size_t i = 1; i < heard.size(); i++) {
    if (std::abs(int(heard[i]) - int(heard[i - 1])) > most) {
      most = std::abs(int(heard[i]) - int(heard[i - 1]));
      mostAt = i;
    }
    const int step = int(heard[i]) - int(heard[i - 1]);
    if (std::abs(step) > kMostStep && steps++ < 10) {
      ADD_FAILURE() << "a step of " << step << " levels at byte " << i << " of " << heard.size() << ", from "
                    << int(heard[i - 1]) << " to " << int(heard[i]);
    }
  }
  std::printf("largest step %d levels, at byte %zu of %zu\n", most, mostAt, heard.size());
  // the song was heard: its wave swings round the device's centre
  const auto [low, high] = std::minmax_element(heard.begin(), heard.end());
  EXPECT_GT(*high - *low, 20) << "the song was not heard";
}

TEST_F(SdlOutputTest, WithNoAudioDeviceTheGameRunsSilent) {
  StartSdl("no-such-driver");
  EXPECT_EQ(platform_->audioStream, -1);
  ASSERT_TRUE(RenderHostOpen(&host_, Song()));
  EXPECT_EQ(ModRecord()->stream, -1);
  ModLoad(kSong);
  ModPlay();
  SfxPlay(0);
  EXPECT_EQ(ModRecord()->channels[4].active, 1);  // the sound calls still work
  ModClose();
}

}  // namespace
