// SPDX-License-Identifier: GPL-3.0-or-later
// Row timing and song length against an independent replayer. Debian's xmp
// (libxmp) renders the same module:
//   xmp --norc --nocmd -m -f 22050 -i nearest -S 0 -o OUT.wav IN.mod
// (-S 0: only track 0 is heard, whose note on every row marks the rows;
// the other tracks still play their speed, tempo and volume commands)
// For a song of notes, speed and tempo changes, volumes and plain effects
// the two must agree on when every row starts and on the song's length in
// samples. The tempos are ones at which a tick is a whole number of samples
// (22050 * 2.5 / tempo), where xmp's fractional tick lengths and our
// truncated ones are the same.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "tests/audio/sound_fixture.h"

namespace {

constexpr const char* kXmp = "/usr/bin/xmp";
constexpr int kRows = 4 * 64;  // positions 0, 1, 2, 1

TestModule TimingSong() {
  TestModule m;
  m.samples.push_back(TestSample{BurstSample(48, 110), 0, 0, 0, 64});
  m.samples.push_back(TestSample{BurstSample(2000, 30), 0, 2000, 0, 40});
  m.positions = {0, 1, 2, 1};
  for (int p = 0; p < 3; p++) {
    for (int row = 0; row < 64; row++) m.Cell(p, row, 0, 1, 214);
  }
  m.Cell(0, 0, 1, 0, 0, CMD_SPEED, 6);
  m.Cell(0, 0, 2, 0, 0, CMD_SPEED, 125);
  m.Cell(0, 16, 0, 1, 214, CMD_SET_VOLUME, 0x30);
  m.Cell(0, 20, 3, 2, 428, CMD_VOLUME_SLIDE, 0x02);
  m.Cell(0, 40, 1, 0, 0, CMD_SPEED, 2);
  m.Cell(1, 0, 1, 0, 0, CMD_SPEED, 3);
  m.Cell(1, 0, 2, 0, 0, CMD_SPEED, 175);
  m.Cell(1, 32, 1, 0, 0, CMD_SPEED, 5);
  m.Cell(1, 33, 3, 2, 320, CMD_SET_VOLUME, 0x20);
  m.Cell(2, 0, 1, 0, 0, CMD_SPEED, 4);
  m.Cell(2, 0, 2, 0, 0, CMD_SPEED, 105);
  m.Cell(2, 50, 2, 0, 0, CMD_SPEED, 225);
  return m;
}

// The 16-bit samples of a PCM WAV, widened from 8 bits when needed.
bool ReadWav(const std::string& path, std::vector<int>* samples) {
  std::vector<uint8_t> f;
  if (!FileRead(path, &f) || f.size() < 12) return false;
  int bits = 0;
  for (size_t at = 12; at + 8 <= f.size();) {
    const uint32_t size = f[at + 4] | f[at + 5] << 8 | f[at + 6] << 16 | uint32_t(f[at + 7]) << 24;
    const std::string tag(reinterpret_cast<const char*>(&f[at]), 4);
    if (tag == "fmt ") bits = f[at + 22];
    if (tag == "data") {
      const size_t end = std::min(f.size(), at + 8 + size);
      for (size_t i = at + 8; i < end; i += bits / 8) {
        samples->push_back(bits == 16 ? int16_t(f[i] | f[i + 1] << 8) : (f[i] - 128) * 256);
      }
      return bits == 8 || bits == 16;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

// Where each burst begins: a loud sample after a quiet stretch.
std::vector<uint32_t> Onsets(const std::vector<int>& s, int quiet, int loud) {
  std::vector<uint32_t> out;
  uint32_t calm = 1000;
  for (uint32_t i = 0; i < s.size(); i++) {
    const int level = std::abs(s[i]);
    if (level > loud && calm >= 20) out.push_back(i);
    calm = level <= quiet ? calm + 1 : 0;
  }
  return out;
}

class XmpCompareTest : public SoundTest {};

TEST_F(XmpCompareTest, RowTimingAndSongLengthAgreeWithXmp) {
  if (access(kXmp, X_OK) != 0) GTEST_SKIP() << "xmp is not installed (apt-get install xmp): comparison skipped";
  const TestModule song = TimingSong();
  // our rows, from the sequencer itself
  Open(song.Resources(kSong));
  ModLoad(kSong);
  ModPlay();
  std::vector<uint64_t> ours;
  uint64_t at = 0;
  for (int row = 0; row <= kRows; row++) {
    at += MixToNextRow();
    ours.push_back(at);
  }
  const uint64_t songLength = ours[kRows] - ours[0];
  // the module through xmp
  const std::string dir = std::filesystem::temp_directory_path() / ("quib-xmp-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(FileWrite(dir + "/timing.mod", song.FileBytes()));
  const std::string command = std::string(kXmp) + " --norc --nocmd -m -f 22050 -i nearest -S 0 -o " + dir +
                              "/timing.wav " + dir + "/timing.mod > " + dir + "/xmp.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<int> theirs;
  ASSERT_TRUE(ReadWav(dir + "/timing.wav", &theirs));
  std::filesystem::remove_all(dir);
  const std::vector<uint32_t> onsets = Onsets(theirs, 300, 3000);
  ASSERT_EQ(onsets.size(), size_t(kRows)) << "one note per row";
  for (int row = 0; row < kRows; row++) {
    const int64_t want = int64_t(ours[row] - ours[0]);
    const int64_t got = int64_t(onsets[row]) - int64_t(onsets[0]);
    ASSERT_NEAR(got, want, 2) << "row " << row;
  }
  EXPECT_EQ(int64_t(theirs.size()), int64_t(songLength)) << "song length in samples";
}

// The game's own songs, from the built-in pack: each lasts, to the sample,
// as long as xmp plays its source file (xmp ends a song where it comes round
// to a row it played before: position 0, or where its last row jumps back).
TEST_F(XmpCompareTest, TheGamesSongsLastAsLongAsInXmp) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "single-threaded and long: it runs in the other builds";
#endif
  if (access(kXmp, X_OK) != 0) GTEST_SKIP() << "xmp is not installed (apt-get install xmp): comparison skipped";
  const std::filesystem::path music = std::filesystem::path(QUIB_SOURCE_DIR) / "assets" / "music";
  if (!std::filesystem::exists(music)) GTEST_SKIP() << "no songs in assets/music yet";
  const std::string dir = std::filesystem::temp_directory_path() / ("quib-xmp-songs-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  int songs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(music)) {
    if (entry.path().extension() != ".mod") continue;
    // the song as the game has it: its number in the built-in pack
    const auto header = ResourceId(std::atoi(entry.path().filename().string().c_str()));
    RenderHostClose(&host_);
    Open();
    ModLoad(header);
    ASSERT_EQ(Rec()->currentModule, header) << entry.path().filename() << " is not in the built-in pack";
    ModPlay();
    // from the first row read to the next read of a row read before
    std::set<std::pair<int, int>> read{{Rec()->position, Rec()->row}};
    MixToNextRow();
    uint64_t length = 0;
    for (int rows = 0; rows < 20000; rows++) {
      const std::pair<int, int> next{Rec()->position, Rec()->row};
      const bool comesRound = Rec()->patternDelay == 0 && !read.insert(next).second;
      length += MixToNextRow();
      if (comesRound) break;
    }
    const std::string wav = dir + "/song.wav";
    const std::string command = std::string(kXmp) + " --norc --nocmd -m -f 22050 -i nearest -o " + wav + " " +
                                entry.path().string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<int> theirs;
    ASSERT_TRUE(ReadWav(wav, &theirs));
    EXPECT_EQ(int64_t(theirs.size()), int64_t(length)) << entry.path().filename();
    songs++;
  }
  std::filesystem::remove_all(dir);
  EXPECT_GT(songs, 0);
}

}  // namespace
