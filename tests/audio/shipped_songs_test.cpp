// SPDX-License-Identifier: GPL-3.0-or-later
// The songs and effects the program ships, as the game loads them: every
// song of the built-in pack comes in whole over the shared sample bank and
// plays once through without the mix wrapping and with every channel's
// pitch where its notes put it; every effect loads.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/data.h"
#include "game/formats/formats.h"
#include "tests/audio/sound_fixture.h"

namespace {

constexpr int kFirstSong = 5100, kLastSong = 6800, kSongStep = 100;
constexpr int kRowLimit = 20000;  // a song that has not come round by then never does

// ModMix narrows its sum to a byte at every add, so there is no wider sum to
// look at. What keeps it from wrapping is the channel divisor: no channel
// gets above 64 / 6 = 10, so no byte above 6 x ((255 x 10) >> 6) = 234.
constexpr uint8_t kLoudestMixVolume = MIX_VOLUME_MAX / MIX_CHANNEL_DIVISOR;
constexpr int kLoudestByte = MIX_CHANNELS * ((255 * kLoudestMixVolume) >> 6);

// Sample i's length as the song's own header names it, in bytes.
uint32_t HeaderSampleLength(ResourceId header, int i) {
  const uint8_t* packed = nullptr;
  uint32_t size = 0;
  std::vector<uint8_t> plain(MOD_HEADER_BLOCK, 0);
  if (!ResPackFind(ResBuiltinPack(), header, &packed, &size)) return 0;
  if (!S404Decrunch(packed, size, plain.data(), uint32_t(plain.size()))) return 0;
  const uint8_t* words = &plain[20 + 30 * i + 22];
  return (uint32_t(words[0]) << 8 | words[1]) * 2;
}

// The periods a track may sound, from the notes its played rows write: from
// the highest note raised by the widest arpeggio interval on the track down
// to the lowest note, a semitone either side for vibrato (which gathers in
// the period). Portamento up or down opens the range to the replay's limits.
struct PitchRange {
  int low = 0x7FFF;   // smallest period
  int high = 0;       // largest period
};
constexpr int kPortaUpLimit = 54, kPortaDownLimit = 1814;
constexpr int kSemitoneNum = 1060, kSemitoneDen = 1000;  // a period ratio of a little over a semitone

struct Cell {
  int period;
  int command;
  int param;
};

Cell CellAt(const uint8_t* row, int k) {
  const uint8_t* b = row + k * 4;
  return Cell{(b[0] & 0x0F) << 8 | b[1], b[2] & 0x0F, b[3]};
}

uint32_t BankSize(int i) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  return ResPackFind(ResBuiltinPack(), ResourceId(MOD_SAMPLE_BASE + i), &data, &size) ? size : 0;
}

class ShippedSongTest : public SoundTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "one thread and every song played through: too slow under ThreadSanitizer, "
                    "it runs in the other builds";
#endif
    Open();  // the built-in pack, the real loader
  }
  ResourceId Header() const { return ResourceId(GetParam()); }
  // Plays the loaded song once through, from its first row read until it
  // comes round to a row it read before (position 0, or the loop position
  // its last row jumps back to), and returns every (position, row) it read.
  // With ranges, checks each music channel's period at every tick against
  // its track's range, and that every arpeggio row plays round the track's
  // last written note.
  std::set<std::pair<int, int>> PlayThrough(const PitchRange* ranges = nullptr);
  const uint8_t* RowBytes(int position, int row) {
    return ModLinks()->patternBanks[0] + (Rec()->positionTable[position] * MOD_ROWS + row) * MOD_ROW_BYTES;
  }
  void CheckPitch(const PitchRange* ranges, std::pair<int, int> at, bool rowRead);
  int pitchFaults_ = 0;
};

void ShippedSongTest::CheckPitch(const PitchRange* ranges, std::pair<int, int> at, bool rowRead) {
  const SoundRecord* s = Rec();
  for (int k = 0; k < MOD_TRACKS && pitchFaults_ < 5; k++) {
    const int period = s->channels[k].period;
    if (s->channels[k].active != 0 && period != 0 && (period < ranges[k].low || period > ranges[k].high)) {
      ADD_FAILURE() << "track " << k << " at period " << period << " outside " << ranges[k].low << ".."
                    << ranges[k].high << " of its notes, position " << at.first << ", row " << at.second;
      pitchFaults_++;
    }
    if (!rowRead) continue;
    const Cell cell = CellAt(RowBytes(at.first, at.second), k);
    if (cell.command != CMD_ARPEGGIO || cell.param == 0) continue;
    const int base = s->tracks.arpBase[k];
    const int root = base >= 0 && base < MOD_PERIODS ? s->periodTable[base] : -1;
    if (root != s->tracks.lastPeriod[k]) {
      ADD_FAILURE() << "track " << k << " arpeggio round period " << root << ", its note is "
                    << s->tracks.lastPeriod[k] << ": position " << at.first << ", row " << at.second
                    << (cell.period == 0 ? " has no note" : "");
      pitchFaults_++;
    }
  }
}

std::set<std::pair<int, int>> ShippedSongTest::PlayThrough(const PitchRange* ranges) {
  std::set<std::pair<int, int>> read;
  const SoundRecord* s = Rec();
  std::vector<uint8_t> out;
  int rows = 0;
  while (rows < kRowLimit) {
    // up to and with the sample at which the next tick or row step runs:
    // the mix volumes after it hold until the next chunk's last sample
    bool rowStep = false;
    const uint32_t step = SamplesToNextStep(s, &rowStep);
    const std::pair<int, int> at{s->position, s->row};
    const bool reads = s->patternDelay == 0;
    out.resize(step);
    RenderMix(out.data(), uint32_t(out.size()));
    for (size_t n = 0; n < out.size(); n++) {
      if (out[n] > kLoudestByte) {
        ADD_FAILURE() << "byte " << int(out[n]) << " past " << kLoudestByte << " at position " << at.first << ", row "
                      << at.second;
        return read;
      }
    }
    for (int k = 0; k < MIX_CHANNELS; k++) {
      if (s->channels[k].mixVolume > kLoudestMixVolume) {
        ADD_FAILURE() << "channel " << k << " at mix volume " << int(s->channels[k].mixVolume) << " after position "
                      << at.first << ", row " << at.second << ": the mix can wrap";
        return read;
      }
    }
    if (ranges != nullptr) CheckPitch(ranges, at, rowStep && reads);
    if (!rowStep || !reads) continue;
    if (read.count(at) != 0) return read;
    read.insert(at);
    rows++;
  }
  ADD_FAILURE() << "the song did not come round within " << kRowLimit << " rows";
  return read;
}

TEST_P(ShippedSongTest, LoadsWholeAndPlaysThroughWithoutWrapping) {
  ModLoad(Header());
  ASSERT_EQ(Rec()->currentModule, Header()) << "no header " << Header() << " in the built-in pack";
  const SoundLinks* links = ModLinks();
  ASSERT_NE(links->patternBanks[0], nullptr) << "no pattern data " << Header() + MOD_PATTERN_OFFSET;
  ASSERT_GT(Rec()->songLength, 0);
  for (int p = 0; p < Rec()->songLength; p++) {
    const int pattern = Rec()->positionTable[p];
    EXPECT_LT(pattern, MOD_BANK_PATTERNS) << "position " << p << ": only bank 0 is loaded";
    EXPECT_LE(uint32_t(pattern % MOD_BANK_PATTERNS + 1) * MOD_PATTERN_BYTES, links->patternBankSize[0])
        << "position " << p << ": pattern " << pattern << " lies past the pattern data";
  }
  if (HasFailure()) return;

  ModPlay();
  ASSERT_EQ(Rec()->musicRunning, 1);
  const std::set<std::pair<int, int>> read = PlayThrough();
  ASSERT_FALSE(read.empty());
  std::set<int> used;
  for (const auto& [position, row] : read) {
    const int pattern = Rec()->positionTable[position];
    const uint8_t* cells = links->patternBanks[0] + (pattern * MOD_ROWS + row) * MOD_ROW_BYTES;
    for (int k = 0; k < MOD_TRACKS; k++) {
      const int number = (cells[k * 4] & 0xF0) | (cells[k * 4 + 2] >> 4);
      EXPECT_LE(number, MOD_SAMPLES) << "position " << position << ", row " << row << ", track " << k;
      if (number >= 1 && number <= MOD_SAMPLES) used.insert(number - 1);
    }
  }
  for (int i : used) {
    EXPECT_NE(links->sampleData[i], nullptr) << "sample " << i << " is played but resource " << MOD_SAMPLE_BASE + i
                                             << " did not load";
    EXPECT_GT(Rec()->samples[i].length, 0) << "sample " << i;
    // a bank sample shorter than the header says would be cut short
    EXPECT_LE(HeaderSampleLength(Header(), i), BankSize(i)) << "sample " << i << " is longer than its bank sample";
  }
}

// Plays the song through once to learn its rows, then again from the start
// with the pitch checked: a chord channel that climbs off its notes (an
// arpeggio row without a note takes the last arpeggio step as its root)
// fails here.
TEST_P(ShippedSongTest, EveryChannelStaysOnItsNotes) {
  ModLoad(Header());
  ASSERT_NE(ModLinks()->patternBanks[0], nullptr);
  ModPlay();
  const std::set<std::pair<int, int>> read = PlayThrough();
  ASSERT_FALSE(read.empty());
  PitchRange ranges[MOD_TRACKS];
  int widest[MOD_TRACKS] = {};
  bool up[MOD_TRACKS] = {}, down[MOD_TRACKS] = {};
  for (const auto& [position, row] : read) {
    for (int k = 0; k < MOD_TRACKS; k++) {
      const Cell cell = CellAt(RowBytes(position, row), k);
      if (cell.period != 0) {
        ranges[k].low = std::min(ranges[k].low, cell.period);
        ranges[k].high = std::max(ranges[k].high, cell.period);
      }
      if (cell.command == CMD_ARPEGGIO) widest[k] = std::max({widest[k], cell.param >> 4, cell.param & 15});
      up[k] = up[k] || cell.command == CMD_PORTA_UP;
      down[k] = down[k] || cell.command == CMD_PORTA_DOWN;
    }
  }
  for (int k = 0; k < MOD_TRACKS; k++) {
    for (int i = 0; i <= widest[k]; i++) ranges[k].low = ranges[k].low * kSemitoneDen / kSemitoneNum;
    ranges[k].high = ranges[k].high * kSemitoneNum / kSemitoneDen;
    if (up[k]) ranges[k].low = kPortaUpLimit;
    if (down[k]) ranges[k].high = kPortaDownLimit;
  }
  ModLoad(Header());
  ModPlay();
  PlayThrough(ranges);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ShippedSongTest, ::testing::Range(kFirstSong, kLastSong + 1, kSongStep),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

class ShippedEffectsTest : public SoundTest {};

TEST_F(ShippedEffectsTest, EveryEffectLoadsIntoItsSlot) {
  Open();  // ModInit and SfxLoadAll over the built-in pack
  for (int id = 0; id < SFX_COUNT; id++) {
    const ResourceId number = ResourceId(SFX_RESOURCE_BASE + id);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(ResPackFind(ResBuiltinPack(), number, &data, &size)) << "no effect " << number << " in the pack";
    EXPECT_NE(ModLinks()->effects[id], nullptr) << "effect " << id << " (resource " << number << ")";
    EXPECT_GT(Rec()->effects[id].size, 0) << "effect " << id;
    EXPECT_EQ(Rec()->effects[id].size, size) << "effect " << id;
  }
}

}  // namespace
