// SPDX-License-Identifier: GPL-3.0-or-later
// The channel mixer, the tables and the sound effects.
#include <cstring>
#include <random>

#include "engine/core/core.h"
#include "tests/audio/sound_fixture.h"

namespace {

// The mixer as written out in plain terms: read addresses, one channel at a
// time, no links.
struct RefChannel {
  const uint8_t* start;
  const uint8_t* end;
  const uint8_t* loop;
  // position counts source bytes from start in units of 1/4096: a step of 4096 moves one byte per
  // output sample, 1486 about a third of one.
  uint32_t step, position;
  uint8_t volume, active;
};

// Takes the channels by value, as mixing moves their positions and starts; the caller's setup
// stays as it was.
std::vector<uint8_t> ReferenceMix(std::vector<RefChannel> channels, uint32_t count) {
  std::vector<uint8_t> out(count);
  for (uint32_t n = 0; n < count; n++) {
    unsigned sum = 0;
    for (RefChannel& c : channels) {
      // The address is taken before the step is added, so the first output uses the byte at the
      // starting position. It may lie past the end; the check below then swaps in the loop start
      // or clears active, so it is not read.
      const uint8_t* p = c.start + (c.position >> 12);
      c.position += c.step;
      if (p >= c.end) {
        if (c.loop != nullptr) {
          c.position = 0;
          c.start = c.loop;
          p = c.loop;
        } else {
          c.active = 0;
        }
      }
      const unsigned byte = c.active != 0 ? *p : 128;
      // Each product is shifted before it is added, so every channel rounds down by itself: 255 x
      // 10 >> 6 is 39. One shift of the whole sum could give a larger result.
      sum += (byte * c.volume) >> 6;
    }
    out[n] = uint8_t(sum);
  }
  return out;
}

class MixerTest : public SoundTest {
 protected:
  void SetUp() override { Open(); }
  // Puts a sample on channel k directly.
  void SetChannel(int k, const std::vector<uint8_t>& data, uint32_t offset, uint32_t loop, uint32_t step,
                  uint8_t volume) {
    MixChannel& c = Rec()->channels[k];
    ChannelLinks& link = ModLinks()->channels[k];
    // The links keep raw pointers into data, so the vector must outlive the mixing and must not be
    // resized.
    link.start = data.data() + offset;
    link.end = data.data() + data.size();
    // A loop offset at or past the size, such as ~0u, makes the sample one-shot.
    link.loop = loop < data.size() ? data.data() + loop : nullptr;
    c.step = step;
    c.position = 0;
    c.mixVolume = volume;
    c.active = 1;
  }
};

TEST_F(MixerTest, TablesHoldTheirDefiningValues) {
  const SoundRecord* s = Rec();
  EXPECT_EQ(s->volumeTable[64][255], 255);
  // Entries are byte x volume >> 6: 128 x 10 = 1280 gives 20, and 255 x 10 = 2550 gives 39.
  EXPECT_EQ(s->volumeTable[10][128], 20);
  EXPECT_EQ(s->volumeTable[10][255], 39);
  EXPECT_EQ(s->volumeTable[0][200], 0);
  // The index is row x 60 + note. Row 8 begins one note lower than row 0, which is why its entry 1
  // holds the same 1712 as index 0.
  struct { int index; uint16_t period; } periods[] = {
      {0, 1712}, {1, 1616}, {2, 1524}, {11, 906}, {12, 856}, {13, 808}, {36, 214}, {47, 113}, {48, 107},
      {49, 101}, {50, 95}, {59, 56}, {8 * 60, 1814}, {8 * 60 + 1, 1712}, {8 * 60 + 2, 1616}, {60 + 12, 850},
      {15 * 60 + 12, 862}};
  for (auto p : periods) EXPECT_EQ(s->periodTable[p.index], p.period) << "index " << p.index;
  const uint8_t sine[] = {0, 24, 49, 74, 97};
  for (int i = 0; i < 5; i++) EXPECT_EQ(s->vibratoTable[i], sine[i]);
  // The first 32 entries hold half a sine wave: the peak is at 16, and entry 31 mirrors entry 1.
  EXPECT_EQ(s->vibratoTable[16], 255);
  EXPECT_EQ(s->vibratoTable[31], 24);
  EXPECT_EQ(s->mixRate, 22050);
  EXPECT_EQ(s->channelDivisor, 6);
  EXPECT_EQ(s->channelCount, 6);
  EXPECT_EQ(s->nextEffectChannel, 4);
  EXPECT_EQ(s->stream, -1);  // no audio device offline
}

TEST_F(MixerTest, MatchesThePlainMixerOverATableOfChannelSetups) {
  std::mt19937 random(7);
  std::vector<std::vector<uint8_t>> data(6);
  for (auto& d : data) {
    // Sizes run from 300 to 999 bytes, so offset 290 and loop 250 in the table below lie inside
    // every sample.
    d.resize(300 + random() % 700);
    for (uint8_t& b : d) b = uint8_t(random());
  }
  struct Setup { uint32_t step; uint32_t loop; uint8_t volume; uint32_t offset; };
  // The steps include 0, which never moves, 1, which needs 4096 outputs for one byte, and 65536,
  // which moves 16 bytes at a time. Some loops start before the offset, such as loop 5 with offset
  // 50.
  const Setup setups[][6] = {
      {{1486, ~0u, 10, 0}, {1539, ~0u, 10, 0}, {4096, ~0u, 10, 0}, {8192, ~0u, 10, 0}, {5000, ~0u, 10, 0}, {1, ~0u, 10, 0}},
      {{1486, 100, 10, 0}, {4096, 0, 9, 0}, {3000, 250, 8, 20}, {0, ~0u, 10, 0}, {12000, 10, 10, 0}, {700, 5, 10, 50}},
      {{4096, 200, 64, 0}, {4096, ~0u, 0, 0}, {4097, 3, 1, 0}, {65536, 0, 2, 0}, {2048, ~0u, 10, 290}, {999, 1, 10, 0}},
  };
  for (const auto& setup : setups) {
    std::vector<RefChannel> ref;
    for (int k = 0; k < 6; k++) {
      const Setup& c = setup[k];
      SetChannel(k, data[k], c.offset, c.loop, c.step, c.volume);
      ref.push_back(RefChannel{data[k].data() + c.offset, data[k].data() + data[k].size(),
                               c.loop < data[k].size() ? data[k].data() + c.loop : nullptr, c.step, 0, c.volume, 1});
    }
    EXPECT_EQ(Mix(6000), ReferenceMix(ref, 6000));
  }
}

TEST_F(MixerTest, ASilentChannelKeepsTheRestLevelItStoppedAt) {
  for (int k = 0; k < 6; k++) Rec()->channels[k].mixVolume = 10;  // all inactive
  EXPECT_EQ(Mix(4), std::vector<uint8_t>(4, 120));                // 6 x (128 x 10) >> 6
  SfxSetVolume(0);
  const std::vector<uint8_t> effect(100, 255);
  SfxPlaySample(effect.data(), uint16_t(effect.size()), 8000, 64);
  EXPECT_EQ(Rec()->channels[4].mixVolume, 0);
  EXPECT_EQ(Mix(4), std::vector<uint8_t>(4, 100));  // channel 4 now adds 0
}

TEST_F(MixerTest, AOneShotSampleNeverPlaysItsEndByte) {
  // Length 3 leaves the 255 just past the end. The fourth output finds the end, clears active and
  // gives the rest level 128 x 10 >> 6 = 20 instead.
  const std::vector<uint8_t> data = {0, 64, 0, 255};
  SfxPlaySample(data.data(), 3, 22050, 64);  // step 4096: one byte per output sample
  EXPECT_EQ(Rec()->channels[4].step, 4096u);
  EXPECT_EQ(Rec()->channels[4].mixVolume, 10);
  // the other channels add 0 (volume 0); byte 255 would add 39
  EXPECT_EQ(Mix(6), (std::vector<uint8_t>{0, 10, 0, 20, 20, 20}));
  EXPECT_EQ(Rec()->channels[4].active, 0);
}

TEST_F(MixerTest, AStepAboveOneSkipsSourceBytes) {
  // A step of two bytes reads indexes 0, 2, 4 and 6, so a 255 from an odd index would show as 39.
  // The fifth output is past the end and gives 20.
  const std::vector<uint8_t> data = {0, 255, 64, 255, 128, 255, 0, 255};
  SfxPlaySample(data.data(), uint16_t(data.size()), 44100, 64);  // step 8192
  EXPECT_EQ(Rec()->channels[4].step, 8192u);
  EXPECT_EQ(Mix(5), (std::vector<uint8_t>{0, 10, 20, 0, 20}));
}

TEST_F(MixerTest, EffectsTakeChannelsFourFiveFourAndTheThirdCutsTheFirst) {
  const std::vector<uint8_t> a(500, 200), b(500, 100), c(500, 50);
  SfxPlaySample(a.data(), 500, 8000, 64);
  SfxPlaySample(b.data(), 500, 8000, 64);
  EXPECT_EQ(ModLinks()->channels[4].start, a.data());
  EXPECT_EQ(ModLinks()->channels[5].start, b.data());
  SfxPlaySample(c.data(), 500, 8000, 64);
  EXPECT_EQ(ModLinks()->channels[4].start, c.data());
  EXPECT_EQ(ModLinks()->channels[5].start, b.data());
  EXPECT_EQ(Rec()->nextEffectChannel, 5);
  const MixChannel& ch = Rec()->channels[4];
  // 8000 x 4096 / 22050 = 1486.08, cut to a whole number.
  EXPECT_EQ(ch.step, 1486u);  // 8000 Hz at 22050
  EXPECT_EQ(ch.frequency, 8000u);
  EXPECT_EQ(ch.mixVolume, 10);
  EXPECT_EQ(ch.active, 1);
  for (int k = 0; k < 4; k++) EXPECT_EQ(Rec()->channels[k].active, 0);
}

TEST_F(MixerTest, WithTheMusicStoppedAtVolumeZeroAnEffectTakesThreeChannels) {
  struct Case {
    int8_t musicVolume;
    std::vector<int> firstChannels, secondChannels;
  } cases[] = {{0, {4, 0, 2}, {5, 1, 3}}, {16, {4}, {5}}};
  for (const Case& c : cases) {
    // Starts each case over: the scan below counts every active channel, so channels 0 to 3 left
    // on by the first case would fail the second.
    ModInit(2, 0);
    ModSetVolume(c.musicVolume);
    const std::vector<uint8_t> a(50, 200), b(50, 100);
    SfxPlaySample(a.data(), 50, 8000, 64);
    SfxPlaySample(b.data(), 50, 8000, 64);
    std::vector<int> first, second;
    for (int k = 0; k < 6; k++) {
      if (Rec()->channels[k].active == 0) continue;
      (ModLinks()->channels[k].start == a.data() ? first : second).push_back(k);
    }
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    std::vector<int> wantFirst = c.firstChannels, wantSecond = c.secondChannels;
    std::sort(wantFirst.begin(), wantFirst.end());
    std::sort(wantSecond.begin(), wantSecond.end());
    EXPECT_EQ(first, wantFirst) << "music volume " << int(c.musicVolume);
    EXPECT_EQ(second, wantSecond) << "music volume " << int(c.musicVolume);
  }
}

TEST_F(MixerTest, VolumeSettingsAreHeldToZeroToSixtyFour) {
  struct { int8_t set; uint8_t stored; } cases[] = {{-5, 0}, {0, 0}, {16, 16}, {64, 64}, {65, 64}, {100, 64}, {-128, 0}};
  for (auto c : cases) {
    SfxSetVolume(c.set);
    ModSetVolume(c.set);
    EXPECT_EQ(SfxGetVolume(), c.stored) << int(c.set);
    EXPECT_EQ(ModGetVolume(), c.stored) << int(c.set);
  }
}

TEST_F(MixerTest, EffectVolumeScalesTheMixVolume) {
  // The values agree with effect volume x volume / 64 / 6, rounded down: 16 x 64 / 64 = 16 gives
  // 2, and 48 x 48 / 64 = 36 gives 6.
  struct { int8_t effectVolume; uint8_t volume; uint8_t mix; } cases[] = {
      {64, 64, 10}, {32, 64, 5}, {16, 64, 2}, {64, 32, 5}, {0, 64, 0}, {48, 48, 6}};
  const std::vector<uint8_t> data(10, 128);
  for (auto c : cases) {
    SfxSetVolume(c.effectVolume);
    SfxPlaySample(data.data(), 10, 8000, c.volume);
    // SfxPlaySample has already moved nextEffectChannel on, so the channel it just used is the
    // other of 4 and 5.
    const int k = Rec()->nextEffectChannel == 4 ? 5 : 4;
    EXPECT_EQ(Rec()->channels[k].mixVolume, c.mix) << int(c.effectVolume) << " x " << int(c.volume);
  }
}

TEST_F(MixerTest, NullDataMixesSilenceAndFillsEveryByte) {
  // Filled with 7 first, so that a byte ModMix did not write would show.
  std::vector<uint8_t> out(64, 7);
  ModMix(nullptr, out.data(), 64);
  EXPECT_EQ(out, std::vector<uint8_t>(64, 128));
}

// The effects and their resources: missing ones play nothing.
class EffectTableTest : public SoundTest {};

TEST_F(EffectTableTest, LoadsThirtyTwoEffectsAndIgnoresIdsAboveThirtyOne) {
  std::vector<PackEntry> effects;
  effects.push_back(PackEntry{7000, std::vector<uint8_t>(300, 255)});
  effects.push_back(PackEntry{7031, std::vector<uint8_t>(40, 0)});
  // Read before Open, so that it does not include the blocks of these effects.
  const uint16_t before = SysEngine()->allocLive;
  Open(effects);
  EXPECT_EQ(Rec()->effects[0].size, 300);
  EXPECT_EQ(Rec()->effects[31].size, 40);
  EXPECT_EQ(Rec()->effects[0].data, 0u);  // no address in the image
  EXPECT_NE(ModLinks()->effects[0], nullptr);
  for (int id = 1; id < 31; id++) EXPECT_EQ(ModLinks()->effects[id], nullptr) << id;

  SfxPlay(0);
  EXPECT_EQ(Rec()->channels[4].active, 1);
  EXPECT_EQ(Mix(1)[0], 39);  // 255 at mix volume 10; everything else at volume 0
  SfxPlay(3);                // missing: the channel ends at its first sample without reading
  EXPECT_EQ(Rec()->channels[5].active, 1);
  Mix(1);
  EXPECT_EQ(Rec()->channels[5].active, 0);
  // Saved to show that ids 32 and 255 are turned away before they use up a turn of the effect
  // channels.
  const int8_t next = Rec()->nextEffectChannel;
  SfxPlay(32);
  SfxPlay(255);
  EXPECT_EQ(Rec()->nextEffectChannel, next);

  SfxFreeAll();
  EXPECT_EQ(ModLinks()->effects[0], nullptr);
  EXPECT_EQ(Rec()->channels[4].active, 0);  // it played a returned block
  EXPECT_EQ(SysEngine()->allocLive, before + 1);  // the game record only
}

}  // namespace
