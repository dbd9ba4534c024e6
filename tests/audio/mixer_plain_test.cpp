// SPDX-License-Identifier: GPL-3.0-or-later
// ModMix, which mixes span by span, against the plain mixer that mixes
// sample by sample: from the same sound state, the same calls give the same
// bytes and leave the same state, over a table of songs and effects that
// reach every branch (loops, one-shots, ends before starts, steps above one
// byte, speed 0, pattern delay, portamento to the table's ends, the music
// stopped with effects on three channels, buffers of every length).
#include <cstring>
#include <functional>
#include <string>

#include "tests/audio/mix_plain.h"
#include "tests/audio/sound_fixture.h"

namespace {

using Mixer = void (*)(void*, uint8_t*, uint32_t);

// What a case does: buffers of the given lengths, with a game-side call
// before buffer i when `between` says so.
struct MixCase {
  std::string name;
  std::function<std::vector<PackEntry>()> resources;  // empty: the built-in pack
  std::function<void()> setUp;                         // after the host opens
  std::vector<uint32_t> buffers;
  std::function<void(size_t i)> between;
};

// Sound state both mixers start from and are compared on.
struct SoundState {
  std::vector<uint8_t> record;
  SoundLinks links;
};

SoundState Save() {
  SoundState out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(ModRecord());
  out.record.assign(bytes, bytes + sizeof(SoundRecord));
  out.links = *ModLinks();
  return out;
}

void Restore(const SoundState& state) {
  std::memcpy(ModRecord(), state.record.data(), sizeof(SoundRecord));
  *ModLinks() = state.links;
}

std::vector<uint8_t> MixAll(const MixCase& c, Mixer mixer) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < c.buffers.size(); i++) {
    if (c.between) c.between(i);
    std::vector<uint8_t> buffer(c.buffers[i]);
    mixer(&ModRecord()->channels[0], buffer.data(), uint32_t(buffer.size()));
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  return out;
}

std::vector<uint32_t> Buffers(uint32_t length, int count) { return std::vector<uint32_t>(size_t(count), length); }

// One pattern of cells that drive the replay through its effects; sample 1
// loops, sample 2 is one-shot, sample 3 loops a short stretch near its start
// (an offset past the loop end leaves end below start).
std::vector<PackEntry> EffectsModule() {
  TestModule m;
  m.samples.push_back(TestSample{BurstSample(3000, 90), 1000, 2000, 0, 64});
  m.samples.push_back(TestSample{BurstSample(700, 70), 0, 0, 0, 48});
  m.samples.push_back(TestSample{BurstSample(4096, 50), 16, 64, 0, 40});
  m.samples.push_back(TestSample{BurstSample(400, 60), 100, 10, 0, 64});  // a loop shorter than 16 bytes
  m.samples.push_back(TestSample{BurstSample(16, 80), 0, 16, 0, 50});    // 16 bytes, looped whole
  const struct {
    int row, track, sample, period, effect, param;
  } cells[] = {
      {0, 0, 1, 428, CMD_ARPEGGIO, 0x47},  {0, 1, 2, 214, 0, 0},
      {0, 2, 3, 113, CMD_SAMPLE_OFFSET, 2}, {0, 3, 1, 856, CMD_VIBRATO, 0x8F},
      {1, 0, 0, 428, CMD_ARPEGGIO, 0x37},   {2, 1, 2, 160, CMD_PORTA_UP, 0xFF},
      {3, 2, 0, 0, CMD_SPEED, 1},           {4, 3, 0, 0, CMD_SPEED, 0},
      {5, 3, 0, 0, CMD_SPEED, 3},           {6, 0, 1, 300, CMD_EXTENDED, 0x93},
      {7, 1, 2, 900, CMD_PORTA_DOWN, 0xFF}, {8, 2, 0, 0, CMD_SPEED, 0xFF},
      {9, 0, 0, 0, CMD_EXTENDED, 0xE2},     {10, 3, 3, 500, CMD_TREMOLO, 0x6A},
      {11, 1, 1, 200, CMD_EXTENDED, 0xD3},  {12, 2, 0, 0, CMD_SPEED, 0x20},
      {13, 0, 2, 254, CMD_EXTENDED, 0xC2},  {14, 1, 3, 3500, 0, 0},
      {15, 2, 0, 0, CMD_SPEED, 6},          {16, 3, 1, 57, CMD_VOLUME_SLIDE, 0x0F},
      {20, 0, 3, 1, CMD_SAMPLE_OFFSET, 0},  {24, 1, 1, 4000, CMD_TONE_PORTA, 0x40},
      {17, 1, 4, 428, 0, 0},                {18, 2, 5, 214, 0, 0},
      {19, 3, 5, 1712, CMD_VOLUME_SLIDE, 0x02}, {21, 3, 4, 124, 0, 0},
      {30, 2, 0, 0, CMD_SPEED, 0x7D},       {40, 0, 0, 0, CMD_PATTERN_BREAK, 0},
  };
  for (const auto& c : cells) m.Cell(0, c.row, c.track, c.sample, c.period, c.effect, c.param);
  std::vector<PackEntry> out = m.Resources(kSong);
  out.push_back(PackEntry{SFX_RESOURCE_BASE, BurstSample(4000, 100)});
  out.push_back(PackEntry{SFX_RESOURCE_BASE + 1, BurstSample(9, 60)});
  return out;
}

const std::vector<uint8_t>& FastSample() {
  static const std::vector<uint8_t> data = BurstSample(30000, 80);
  return data;
}

std::vector<MixCase> Cases() {
  std::vector<MixCase> cases;
  for (int h = 5100; h <= 6800; h += 100) {
    const ResourceId header = ResourceId(h);
    cases.push_back(MixCase{
        "song " + std::to_string(h), nullptr, [header] { ModLoad(header); ModPlay(); }, Buffers(256, 800),
        [](size_t i) {
          if (i % 37 == 5) SfxPlay(uint8_t(i % SFX_COUNT));
          if (i == 500) ModSetVolume(17);
          if (i == 600) ModStop();
          if (i == 700) ModPlay();
        }});
  }
  cases.push_back(MixCase{"effects of the replay", EffectsModule, [] { ModLoad(kSong); ModPlay(); },
                          {1, 2, 3, 255, 256, 257, 1023, 1024, 1025, 4096, 20000, 7, 60000, 1, 9999},
                          [](size_t i) {
                            if (i % 3 == 0) SfxPlay(uint8_t(i % 2));
                          }});
  cases.push_back(MixCase{"music stopped at volume 0: effects on three channels", EffectsModule,
                          [] {
                            ModLoad(kSong);
                            ModSetVolume(0);
                          },
                          Buffers(333, 60),
                          [](size_t i) {
                            if (i % 4 == 0) SfxPlay(uint8_t(i % 8 == 0 ? 0 : 1));
                            if (i % 4 == 2) SfxPlaySample(FastSample().data(), 30000, 65535, 64);
                            if (i == 30) SfxPlaySample(nullptr, 100, 8000, 64);
                            if (i == 40) SfxPlaySample(FastSample().data(), 30000, 1, 64);
                          }});
  cases.push_back(MixCase{"stopped mid-note, loops left on silent channels", EffectsModule,
                          [] {
                            ModLoad(kSong);
                            ModPlay();
                          },
                          Buffers(2048, 40),
                          [](size_t i) {
                            if (i == 3) ModStop();
                            if (i == 20) ModPlay();
                          }});
  return cases;
}

class MixerPlainTest : public SoundTest {};

TEST_F(MixerPlainTest, SpansMixByteForByteWhatThePlainMixerMixes) {
  for (const MixCase& c : Cases()) {
   for (const bool vectors : {true, false}) {
    SCOPED_TRACE(c.name + (vectors ? ", vector loop where the machine has it" : ", scalar loop"));
    ModMixVectors(vectors);
    Open(c.resources ? c.resources() : std::vector<PackEntry>{});
    if (HasFatalFailure()) return;
    c.setUp();
    const SoundState start = Save();
    const std::vector<uint8_t> plain = MixAll(c, ModMixPlain);
    const SoundState plainEnd = Save();
    Restore(start);
    const std::vector<uint8_t> fast = MixAll(c, ModMix);
    const SoundState fastEnd = Save();
    ASSERT_EQ(plain.size(), fast.size());
    size_t first = 0;
    while (first < plain.size() && plain[first] == fast[first]) first++;
    EXPECT_EQ(first, plain.size()) << "first difference at output sample " << first;
    EXPECT_EQ(plainEnd.record, fastEnd.record) << "the sound record differs after mixing";
    EXPECT_EQ(std::memcmp(&plainEnd.links, &fastEnd.links, sizeof(SoundLinks)), 0) << "the channel links differ";
    RenderHostClose(&host_);
   }
  }
  ModMixVectors(true);
}

}  // namespace
