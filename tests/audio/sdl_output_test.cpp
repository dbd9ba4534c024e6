// The stream through SDL2: SDL's disk driver stands in for a sound card and
// keeps what it played; with no driver at all the game runs silent.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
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
  const auto found = std::search(heard.begin(), heard.end(), expected.begin(), expected.end());
  EXPECT_NE(found, heard.end()) << "the device did not play the game's mix";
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
