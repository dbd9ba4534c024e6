// SPDX-License-Identifier: GPL-3.0-or-later
// quib-render-mod renders through the game's own replay: its WAV is the
// mixer's output byte for byte.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/audio/sound_fixture.h"

namespace {

#ifdef QUIB_RENDER_MOD_PATH
// Runs the command-line renderer as a child process in a temporary folder and checks its WAV
// against the same song rendered in this process. The comparing tests write a module or pack file
// there, start the tool through Run(), then open the same resources in the fixture and call
// RenderSong() for the expected bytes. The last test looks only at the exit status.
constexpr const char* kTool = QUIB_RENDER_MOD_PATH;
#else
constexpr const char* kTool = "";
#endif

class RenderToolTest : public SoundTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here, so dir_ stays empty; TearDown relies on that to know
    // there is no folder to remove.
    if (access(kTool, X_OK) != 0) GTEST_SKIP() << "quib-render-mod is not built";
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("quib-render-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SoundTest::TearDown();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  int Run(const std::string& arguments) {
    // in the test's folder: a run that should have been refused writes nothing elsewhere
    return std::system(("cd " + dir_ + " && " + kTool + " " + arguments + " > " + dir_ + "/log 2>&1").c_str());
  }
  std::string dir_;
};

TestModule Song() {
  TestModule m;
  m.samples.push_back(TestSample{BurstSample(700, 90), 0, 0, 0, 60});
  m.samples.push_back(TestSample{BurstSample(1200, 50), 200, 1000, 3, 50});
  // Every third row has a note, and the track moves with the row: row 3 puts sample 2 at period
  // 257 on track 3.
  for (int row = 0; row < 64; row += 3) m.Cell(0, row, row % 4, 1 + row % 2, 254 + row, CMD_VIBRATO, 0x34);
  m.Cell(0, 9, 2, 0, 0, CMD_SPEED, 4);
  return m;
}

TEST_F(RenderToolTest, AModuleFileRendersAsTheGameMixesIt) {
  const TestModule song = Song();
  ASSERT_TRUE(FileWrite(dir_ + "/song.mod", song.FileBytes()));
  const std::vector<uint8_t> effect = BurstSample(900, 120);
  // Effect 3 is resource 7003, the one that --sfx 3@4000 plays from sample 4000 on.
  ASSERT_TRUE(FileWrite(dir_ + "/effects.pack", PackWrite({PackEntry{7003, effect}})));
  ASSERT_EQ(Run("--mod " + dir_ + "/song.mod --pack " + dir_ + "/effects.pack --samples 30001 --sfx 3@4000 --out " +
                dir_ + "/song.wav"),
            0);
  std::vector<uint8_t> wav;
  ASSERT_TRUE(FileRead(dir_ + "/song.wav", &wav));
  // 44 header bytes, one byte per sample, and a pad byte because 30001 is odd and RIFF chunks are
  // padded to an even length.
  ASSERT_EQ(wav.size(), 44u + 30001 + 1);
  EXPECT_EQ(wav[22], 1);                                            // mono
  EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, 22050);         // Hz
  EXPECT_EQ(wav[34], 8);                                            // bits

  std::vector<PackEntry> resources = song.Resources(kSong);
  resources.push_back(PackEntry{7003, effect});
  Open(resources);
  RenderCue cue;
  cue.at = 4000;
  cue.effect = 3;
  const std::vector<uint8_t> expected = RenderSong(kSong, 30001, {cue});
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wav.begin() + 44));
}

TEST_F(RenderToolTest, APackAndHeaderNumberRenderTheSongInThePack) {
  const TestModule song = Song();
  ASSERT_TRUE(FileWrite(dir_ + "/song.pack", PackWrite(song.Resources(6300))));
  // Half a second at 22050 Hz is 11025 samples, again odd, so the size below includes a pad byte.
  ASSERT_EQ(Run("--pack " + dir_ + "/song.pack --header 6300 --seconds 0.5 --out " + dir_ + "/song.wav"), 0);
  std::vector<uint8_t> wav;
  ASSERT_TRUE(FileRead(dir_ + "/song.wav", &wav));
  ASSERT_EQ(wav.size(), 44u + 11025 + 1);
  Open(song.Resources(6300));
  const std::vector<uint8_t> expected = RenderSong(6300, 11025, {});
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wav.begin() + 44));
}

TEST_F(RenderToolTest, WrongArgumentsAreRefused) {
  // 2x starts with a valid number, so a parser that stopped at the x would take it as 2; nan
  // compares false with every bound, and 1e300 seconds fits no integer sample count.
  const char* wrong[] = {"", "--out x.wav --samples 10", "--mod none.mod --samples 10 --out " , "--header 5100 --out x.wav",
                         "--header 5100 --samples 10 --out x.wav --sfx 40@0", "--mod /nonexistent.mod --samples 1 --out x.wav",
                         "--header 5100 --seconds abc --out x.wav", "--header 5100 --seconds 2x --out x.wav",
                         "--header 5100 --seconds 1e300 --out x.wav", "--header 5100 --seconds nan --out x.wav"};
  for (const char* arguments : wrong) EXPECT_NE(Run(arguments), 0) << arguments;
}

}  // namespace
