// SPDX-License-Identifier: GPL-3.0-or-later
// The module loader: what a load leaves in the record, and every failure.
#include <random>

#include "engine/core/core.h"
#include "tests/audio/sound_fixture.h"

namespace {

// Builds small modules in memory, opens them as a resource pack and checks what loading and
// playing leave in the sound record, the links and the count of live blocks. Several tests share
// this song, whose sequence 2, 0, 5 needs six patterns, each starting sample 1 on the first track.
// The order is Open, ModLoad, ModPlay and then mixing, since the replay moves on only as samples
// are mixed. The last test feeds random and damaged data along the same path.
TestModule TwoSampleSong() {
  TestModule m;
  m.samples.push_back(TestSample{BurstSample(400, 100), 0, 0, 0, 48});
  TestSample looped{BurstSample(256, 60), 64, 128, 0xFD, 40};
  m.samples.push_back(looped);
  m.positions = {2, 0, 5};
  for (int p = 0; p < 6; p++) m.Cell(p, 0, 0, 1, 428);
  return m;
}

class ModuleLoadTest : public SoundTest {};

TEST_F(ModuleLoadTest, FillsTheSequenceAndSamplesAndResetsTheReplay) {
  Open(TwoSampleSong().Resources(kSong));
  ModLoad(kSong);
  const SoundRecord* s = Rec();
  EXPECT_EQ(s->currentModule, kSong);
  EXPECT_EQ(s->songLength, 3);
  // One more than the highest entry, 5, and not the number of entries.
  EXPECT_EQ(s->patternCount, 6);  // entries 2, 0, 5
  EXPECT_EQ(s->positionTable[0], 2);
  EXPECT_EQ(s->positionTable[2], 5);
  EXPECT_EQ(s->samples[0].length, 400);
  EXPECT_EQ(s->samples[0].volume, 48);
  EXPECT_EQ(s->samples[0].loopLength, 2);  // one word: one-shot
  EXPECT_EQ(s->samples[1].finetune, 13);   // 0xFD, low four bits
  EXPECT_EQ(s->samples[1].loopStart, 64);
  EXPECT_EQ(s->samples[1].loopLength, 128);
  EXPECT_NE(ModLinks()->sampleData[0], nullptr);
  EXPECT_EQ(ModLinks()->sampleData[2], nullptr);  // length 0
  EXPECT_NE(ModLinks()->patternBanks[0], nullptr);
  // A pattern is 64 rows x 4 tracks x 4 bytes = 1024 bytes.
  EXPECT_EQ(ModLinks()->patternBankSize[0], 6u * 1024);
  EXPECT_EQ(ModLinks()->patternBanks[1], nullptr);
  EXPECT_EQ(s->patternBanks[0], 0u);  // no address in the image
  EXPECT_EQ(s->tempo, 125);
  EXPECT_EQ(s->speed, 6);
  // A tick lasts 22050 x 2.5 / 125 = 441 samples, and a row of 6 ticks lasts 2646.
  EXPECT_EQ(s->samplesPerTick, 441u);
  EXPECT_EQ(s->samplesPerRow, 2646u);
  for (int k = 0; k < 4; k++) EXPECT_EQ(s->tracks.lastSample[k], MOD_NO_SAMPLE);
  EXPECT_EQ(s->musicRunning, 0);  // loading does not start it
}

TEST_F(ModuleLoadTest, LoopOfOneWordIsOneShotAndTwoWordsLoop) {
  TestModule m;
  m.samples.push_back(TestSample{BurstSample(64, 50), 0, 2});
  m.samples.push_back(TestSample{BurstSample(64, 50), 0, 4});
  m.Cell(0, 0, 0, 1, 428);
  m.Cell(0, 0, 1, 2, 428);
  Open(m.Resources(kSong));
  ModLoad(kSong);
  ModPlay();
  MixToNextRow();
  EXPECT_EQ(ModLinks()->channels[0].loop, nullptr);
  EXPECT_NE(ModLinks()->channels[1].loop, nullptr);
  // The mix has to outlast the 64 bytes of both samples: by then the one-shot has ended, while the
  // looped one goes on.
  Mix(2000);
  EXPECT_EQ(Rec()->channels[0].active, 0);
  EXPECT_EQ(Rec()->channels[1].active, 1);
}

TEST_F(ModuleLoadTest, ASampleShorterThanItsHeaderIsCutToTheResource) {
  TestModule m;
  TestSample shortOne{BurstSample(80, 50), 4000, 500};
  // The header claims 4528 bytes, enough to hold the loop, while the resource has only 80.
  shortOne.headerLength = 4528;
  m.samples.push_back(shortOne);
  TestSample loopPast{BurstSample(100, 50), 60, 80};
  m.samples.push_back(loopPast);
  m.Cell(0, 0, 0, 1, 428);
  m.Cell(0, 0, 1, 2, 428);
  Open(m.Resources(kSong));
  ModLoad(kSong);
  EXPECT_EQ(Rec()->samples[0].length, 80);
  EXPECT_EQ(Rec()->samples[0].loopLength, 0);  // the loop lay past the data
  EXPECT_EQ(Rec()->samples[1].length, 100);
  // The loop starts at 60 and asks for 80 bytes, but only 100 - 60 = 40 are left.
  EXPECT_EQ(Rec()->samples[1].loopLength, 40);
  ModPlay();
  Mix(30000);  // ASan: nothing read past either block
}

TEST_F(ModuleLoadTest, FailuresLeaveNothingThatPlays) {
  TestModule m = TwoSampleSong();
  std::vector<PackEntry> all = m.Resources(kSong);
  auto without = [&](ResourceId id) {
    std::vector<PackEntry> out;
    for (const PackEntry& e : all) {
      if (e.id != id) out.push_back(e);
    }
    return out;
  };
  // A missing header leaves no current module; missing patterns leave the id set but nothing to
  // play; a missing sample still lets the song play.
  struct Case {
    const char* what;
    std::vector<PackEntry> resources;
    uint16_t current;  // after the load
    bool plays;
    const char* said;  // the loader's note on standard error
  } cases[] = {
      {"header missing", without(kSong), 0, false, "MOD header is missing!"},
      {"patterns missing", without(kSong + 10), kSong, false, "STC crunched pattern data is missing!"},
      {"sample 1 missing", without(5000), kSong, true, "Sample for MOD is missing!!!"},
      {"everything there", all, kSong, true, ""},
  };
  for (const Case& c : cases) {
    RenderHostClose(&host_);
    Open(c.resources);
    // Captured around ModLoad alone, so that output from Open cannot fail the case that expects no
    // note at all.
    testing::internal::CaptureStderr();
    ModLoad(kSong);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.said[0] != 0) EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    else EXPECT_EQ(said, "") << c.what;
    EXPECT_EQ(Rec()->currentModule, c.current) << c.what;
    ModPlay();
    EXPECT_EQ(Rec()->musicRunning, c.plays ? 1 : 0) << c.what;
    // Mixes even where nothing plays, to run the mixer over what a failed load leaves behind.
    Mix(3000);
  }
  // the last song: a note on the missing sample stays silent
  RenderHostClose(&host_);
  Open(without(5000));
  ModLoad(kSong);
  EXPECT_EQ(ModLinks()->sampleData[0], nullptr);
  ModPlay();
  MixToNextRow();
  EXPECT_EQ(Rec()->channels[0].active, 0);
  // 20 is one channel resting at mix volume 10, 128 x 10 >> 6; the other channels add 0.
  EXPECT_EQ(Mix(200), std::vector<uint8_t>(200, 20));  // its rest level: note volume 64 with no record
}

TEST_F(ModuleLoadTest, LoadingAnotherSongStopsTheOldOneAndWaitsForModPlay) {
  Open(TwoSampleSong().Resources(kSong));
  ModLoad(kSong);
  ModPlay();
  MixToNextRow();
  EXPECT_EQ(Rec()->channels[0].active, 1);
  // Counted while one song is loaded: a second load that kept the old blocks would raise it.
  const uint16_t blocks = SysEngine()->allocLive;
  ModLoad(kSong);
  EXPECT_EQ(SysEngine()->allocLive, blocks);  // the old blocks were returned
  for (int k = 0; k < 4; k++) EXPECT_EQ(Rec()->channels[k].active, 0);
  EXPECT_EQ(Rec()->musicRunning, 0);
  ModPlay();
  EXPECT_EQ(Rec()->musicRunning, 1);
  ModUnload();
  EXPECT_EQ(Rec()->currentModule, 0);
  EXPECT_EQ(SysEngine()->allocLive, blocks - 3);  // header's patterns and two samples
  ModPlay();
  EXPECT_EQ(Rec()->musicRunning, 0);
}

TEST_F(ModuleLoadTest, ModPlayAtMusicVolumeZeroStaysOff) {
  Open(TwoSampleSong().Resources(kSong));
  ModLoad(kSong);
  ModSetVolume(0);
  ModPlay();
  EXPECT_EQ(Rec()->musicRunning, 0);
}

TEST_F(ModuleLoadTest, StopKeepsThePlaceAndPlayGoesOnFromIt) {
  Open(TwoSampleSong().Resources(kSong));
  ModLoad(kSong);
  ModPlay();
  Mix(5000);
  ModStop();
  const uint32_t rowCounter = Rec()->rowCounter, tickCounter = Rec()->tickCounter;
  const uint8_t row = Rec()->row;
  for (int k = 0; k < 4; k++) EXPECT_EQ(Rec()->channels[k].active, 0);
  Mix(5000);
  EXPECT_EQ(Rec()->rowCounter, rowCounter);
  EXPECT_EQ(Rec()->tickCounter, tickCounter);
  EXPECT_EQ(Rec()->row, row);
  ModPlay();
  // One sample adds one to the counter because the stop fell inside a row. At a row's end the
  // mixer would first set the counter back to 0, and it would read 1 here.
  Mix(1);
  EXPECT_EQ(Rec()->rowCounter, rowCounter + 1);
}

TEST_F(ModuleLoadTest, CorruptModulesNeverReadOutsideTheirData) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; round++) {
    std::vector<uint8_t> header(MOD_HEADER_SIZE), patterns(1024 * (1 + random() % 4));
    for (uint8_t& b : header) b = uint8_t(random());
    for (uint8_t& b : patterns) b = uint8_t(random());
    std::vector<PackEntry> resources;
    resources.push_back(PackEntry{kSong, S404Crunch(header.data(), uint32_t(header.size()))});
    std::vector<uint8_t> packedPatterns = S404Crunch(patterns.data(), uint32_t(patterns.size()));
    // Rounds go in threes: random patterns packed whole, the packed data cut to half, and every
    // seventh byte from 16 on altered.
    if (round % 3 == 1) packedPatterns.resize(packedPatterns.size() / 2);  // cut short
    if (round % 3 == 2) {
      for (size_t i = 16; i < packedPatterns.size(); i += 7) packedPatterns[i] ^= uint8_t(random());
    }
    resources.push_back(PackEntry{ResourceId(kSong + 10), packedPatterns});
    for (int i = 0; i < 31; i++) {
      std::vector<uint8_t> data(1 + random() % 3000);
      for (uint8_t& b : data) b = uint8_t(random());
      resources.push_back(PackEntry{ResourceId(5000 + i), data});
    }
    RenderHostClose(&host_);
    Open(resources);
    ModLoad(kSong);
    ModPlay();
    // No values are expected here: a round passes when nothing crashes, and a tool such as
    // AddressSanitizer is what reports a stray read.
    Mix(40000);
    ModUnload();
  }
}

}  // namespace
