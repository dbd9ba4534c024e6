// SPDX-License-Identifier: GPL-3.0-or-later
// The pitch every shipped song sounds through the game's own replay and
// mixer, against the pitch its cells write.
//
// The song is played once through, tick by tick. Between two steps of the
// replay each music channel holds its state; from it the test takes the rate
// at which the channel reads its sample, in bytes per second:
// the step's rate on the first pass, and on a loop the loop's length over
// the output samples one pass takes (the mixer plays the loop's first byte
// twice per pass, so a short loop sounds flat). A bank sample sounds its
// root at period 214, which the mixer reads at 16,574 bytes per second, so
// a note n semitones above the root is in tune at 16,574 x 2^(n / 12).
//
// Checked, in cents: a held note (no pitch effect running) within 10 of its
// written note; a vibrato's time-weighted centre within 10 of the note; on
// an arpeggio row each chord tone 25-40 % of the row, each in tune. Slides
// (portamento up or down, tone portamento on its way) are not checked, nor
// the rest of a note after a portamento up or down.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/audio/sound_fixture.h"

namespace {

constexpr int kFirstSong = 5100, kLastSong = 6800, kSongStep = 100;
constexpr double kBankRate = 16574.0;     // bytes per second at period 214
constexpr int kRootIndex = 36;            // period 214 in the period table
constexpr double kTolerance = 10.0;       // cents
constexpr double kToneShareLow = 0.25, kToneShareHigh = 0.40;
constexpr int kRowLimit = 20000;
constexpr int kReportMost = 6;            // failures reported per song and kind

// The pitched samples of the bank: those with a root in bank.txt.
std::array<bool, MOD_SAMPLES> PitchedSamples() {
  std::array<bool, MOD_SAMPLES> out{};
  std::ifstream file(std::string(QUIB_SOURCE_DIR) + "/assets/samples/bank.txt");
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index = -1;
    std::string name, length, loopStart, loopLength, volume, root;
    fields >> index >> name >> length >> loopStart >> loopLength >> volume >> root;
    if (index >= 0 && index < MOD_SAMPLES) out[index] = root != "-";
  }
  return out;
}

// Output samples one pass through a loop takes: the wrap sample reads the
// loop's first byte, and the read position starts again from 0 after it.
uint32_t PassSamples(uint32_t length, uint32_t step) {
  return uint32_t(((uint64_t(length) << MIX_POSITION_FRACTION) + step - 1) / step) + 1;
}

double Cents(double rate, double inTune) { return 1200.0 * std::log2(rate / inTune); }

// The in-tune reading rate of period-table note u (finetune 0) on a bank sample.
double InTuneRate(int u, int finetune) {
  const int signedTune = finetune >= 8 ? finetune - 16 : finetune;
  return kBankRate * std::pow(2.0, (u - kRootIndex) / 12.0 + signedTune / 96.0);
}

// The finetune-0 note whose period is nearest to period (by ratio).
int NearestNote(const SoundRecord* s, int period) {
  int best = 0;
  double bestDistance = 1e9;
  for (int u = 0; u < MOD_NOTES; u++) {
    const double d = std::fabs(std::log(double(s->periodTable[u]) / std::max(period, 1)));
    if (d < bestDistance) {
      bestDistance = d;
      best = u;
    }
  }
  return best;
}

// Where the channel's state sounds: stretches of samples at one reading rate.
struct Stretch {
  uint32_t samples;
  double rate;  // bytes per second
};

std::vector<Stretch> Stretches(const SoundRecord* s, int k, uint32_t samples) {
  const MixChannel& c = s->channels[k];
  const ChannelLinks& link = ModLinks()->channels[k];
  const double stepRate = double(c.step) * s->mixRate / (1 << MIX_POSITION_FRACTION);
  if (link.loop == nullptr || c.step == 0) return {Stretch{samples, stepRate}};
  const uint32_t loopLength = uint32_t(link.end - link.loop);
  const double loopRate = double(loopLength) * s->mixRate / PassSamples(loopLength, c.step);
  if (link.start == link.loop) return {Stretch{samples, loopRate}};
  // the first pass reads to the loop's end at the step's rate
  const uint64_t left = (uint64_t(link.end - link.start) << MIX_POSITION_FRACTION) - std::min<uint64_t>(
      c.position, uint64_t(link.end - link.start) << MIX_POSITION_FRACTION);
  const uint32_t first = uint32_t(std::min<uint64_t>(samples, (left + c.step - 1) / c.step));
  return {Stretch{first, stepRate}, Stretch{samples - first, loopRate}};
}

struct TrackNote {
  bool on = false;     // a pitched note is sounding and known
  int note = 0;        // its period-table note (finetune 0)
  int finetune = 0;
  bool slid = false;   // a portamento up or down moved it off its note
};

struct Vibrato {
  double weighted = 0;  // cents x samples
  double samples = 0;
  std::pair<int, int> at{0, 0};
};

struct ArpRow {
  bool on = false;
  int base = 0;         // period-table index of the root
  int param = 0;
  double share[3] = {0, 0, 0};
  double samples = 0;
  std::pair<int, int> at{0, 0};
};

struct SongFigures {
  double heard = 0;          // samples of pitched, checked sound
  double outOfTune = 0;      // of them, more than kTolerance off
  double worst = 0;          // cents, largest off on a held note (signed)
  double worstVibrato = 0;   // cents, the vibrato centre furthest from its note
  double leastShare = 1, mostShare = 0;  // chord-tone shares over arpeggio rows
  int arpRows = 0;
  int faults[3] = {0, 0, 0}; // held notes, vibrato centres, chord shares
};

class SongPitchTest : public SoundTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Open();
    pitched_ = PitchedSamples();
  }
  const uint8_t* RowBytes(int position, int row) {
    return ModLinks()->patternBanks[0] + (Rec()->positionTable[position] * MOD_ROWS + row) * MOD_ROW_BYTES;
  }
  void Play();
  void Sound(int k, uint32_t samples, std::pair<int, int> at);
  void ReadRow(std::pair<int, int> at);
  void CloseVibrato(int k);
  void CloseArpeggio(int k);
  void Held(double cents, double samples, int k, std::pair<int, int> at);

  std::array<bool, MOD_SAMPLES> pitched_{};
  TrackNote notes_[MOD_TRACKS];
  Vibrato vibrato_[MOD_TRACKS];
  ArpRow arp_[MOD_TRACKS];
  SongFigures f_;
};

void SongPitchTest::Held(double cents, double samples, int k, std::pair<int, int> at) {
  f_.heard += samples;
  if (std::fabs(cents) > std::fabs(f_.worst)) f_.worst = cents;
  if (std::fabs(cents) <= kTolerance) return;
  f_.outOfTune += samples;
  if (f_.faults[0]++ < kReportMost) {
    ADD_FAILURE() << "song " << GetParam() << " position " << at.first << " row " << at.second << " track " << k
                  << ": " << cents << " cents off its note";
  }
}

void SongPitchTest::CloseVibrato(int k) {
  Vibrato& v = vibrato_[k];
  if (v.samples > 0) {
    const double centre = v.weighted / v.samples;
    if (std::fabs(centre) > std::fabs(f_.worstVibrato)) f_.worstVibrato = centre;
    if (std::fabs(centre) > kTolerance && f_.faults[1]++ < kReportMost) {
      ADD_FAILURE() << "song " << GetParam() << " vibrato from position " << v.at.first << " row " << v.at.second
                    << " track " << k << " centres " << centre << " cents off its note";
    }
  }
  v = Vibrato{};
}

void SongPitchTest::CloseArpeggio(int k) {
  ArpRow& a = arp_[k];
  if (a.on && a.samples > 0) {
    f_.arpRows++;
    for (int tone = 0; tone < 3; tone++) {
      const double share = a.share[tone] / a.samples;
      f_.leastShare = std::min(f_.leastShare, share);
      f_.mostShare = std::max(f_.mostShare, share);
      if ((share < kToneShareLow || share > kToneShareHigh) && f_.faults[2]++ < kReportMost) {
        ADD_FAILURE() << "song " << GetParam() << " position " << a.at.first << " row " << a.at.second << " track "
                      << k << ": chord tone " << tone << " sounds " << int(std::lround(100 * share))
                      << " % of the row";
      }
    }
  }
  a = ArpRow{};
}

// The state after the last step, heard for `samples` output samples.
void SongPitchTest::Sound(int k, uint32_t samples, std::pair<int, int> at) {
  const SoundRecord* s = Rec();
  const MixChannel& c = s->channels[k];
  const ChannelLinks& link = ModLinks()->channels[k];
  TrackNote& n = notes_[k];
  if (samples == 0 || c.active == 0 || c.mixVolume == 0 || link.sample == nullptr || !n.on) return;
  if (!pitched_[link.sample - s->samples]) return;
  const uint8_t effect = s->tracks.effect[k];
  const bool vibrato = effect == FX_VIBRATO || effect == FX_VIBRATO_SLIDE;
  if (!vibrato) CloseVibrato(k);
  if ((effect == FX_PORTA_UP || effect == FX_PORTA_DOWN) && s->tracks.param[k] != 0) n.slid = true;
  if (effect == FX_TONE_PORTA || effect == FX_TONE_PORTA_SLIDE) {
    if (c.period != s->tracks.portaTarget[k]) return;  // on its way
    n.note = NearestNote(s, c.period);
    n.slid = false;
  }
  if (n.slid || effect == FX_PORTA_UP || effect == FX_PORTA_DOWN) return;
  int note = n.note;
  ArpRow& a = arp_[k];
  int tone = -1;
  if (effect == FX_ARPEGGIO && s->tracks.param[k] != 0 && a.on) {
    const int steps[3] = {0, a.param >> 4, a.param & 15};
    for (int t = 2; t >= 0; t--) {
      if (a.base + steps[t] < MOD_PERIODS && s->periodTable[a.base + steps[t]] == c.period) tone = t;
    }
    if (tone >= 0) note = n.note + steps[tone];
  }
  for (const Stretch& part : Stretches(s, k, samples)) {
    if (part.samples == 0) continue;
    const double cents = Cents(part.rate, InTuneRate(note, n.finetune));
    if (vibrato) {
      if (vibrato_[k].samples == 0) vibrato_[k].at = at;
      vibrato_[k].weighted += cents * part.samples;
      vibrato_[k].samples += part.samples;
      continue;
    }
    if (a.on) {
      a.samples += part.samples;
      if (tone >= 0) a.share[tone] += part.samples;
    }
    Held(cents, part.samples, k, at);
  }
}

// The row just read: which tracks started a note, and on which.
void SongPitchTest::ReadRow(std::pair<int, int> at) {
  const SoundRecord* s = Rec();
  const uint8_t* row = RowBytes(at.first, at.second);
  for (int k = 0; k < MOD_TRACKS; k++) {
    const uint8_t* b = row + k * 4;
    const int number = (b[0] & 0xF0) | (b[2] >> 4);
    const int period = (b[0] & 0x0F) << 8 | b[1];
    const int command = b[2] & 0x0F, param = b[3];
    CloseArpeggio(k);
    const bool delayed = command == CMD_EXTENDED && (param >> 4) == EXT_NOTE_DELAY && (param & 15) != 0;
    if (period != 0 && command != CMD_TONE_PORTA) {
      CloseVibrato(k);
      const int sample = number >= 1 && number <= MOD_SAMPLES ? number - 1 : s->tracks.lastSample[k];
      notes_[k] = TrackNote{};
      if (!delayed && sample < MOD_SAMPLES) {
        notes_[k].on = true;
        notes_[k].note = NearestNote(s, period);
        notes_[k].finetune = s->samples[sample].finetune;
      }
    }
    if (s->tracks.effect[k] == FX_ARPEGGIO && s->tracks.param[k] != 0) {
      arp_[k].on = true;
      arp_[k].base = s->tracks.arpBase[k];
      arp_[k].param = s->tracks.param[k];
      arp_[k].at = at;
      // the row's root as the note: a row without one plays round the current period
      if (period == 0) notes_[k].note = NearestNote(s, s->periodTable[arp_[k].base]);
    }
    if (command == CMD_PATTERN_BREAK || command == CMD_POSITION_JUMP) break;
  }
}

// Plays the loaded song once through, from its first row until it comes
// round to a row it read before.
void SongPitchTest::Play() {
  const SoundRecord* s = Rec();
  std::vector<std::pair<int, int>> read;
  std::vector<uint8_t> out;
  std::pair<int, int> last{0, 0};
  for (int rows = 0; rows < kRowLimit;) {
    bool rowStep = false;
    const uint32_t step = SamplesToNextStep(s, &rowStep);
    const std::pair<int, int> at{s->position, s->row};
    const bool reads = s->patternDelay == 0;
    out.resize(step);
    // the state after the last step sounds until the step at this chunk's last sample
    for (int k = 0; k < MOD_TRACKS; k++) Sound(k, uint32_t(out.size()), last);
    RenderMix(out.data(), uint32_t(out.size()));
    if (!rowStep || !reads) continue;
    if (std::find(read.begin(), read.end(), at) != read.end()) break;
    read.push_back(at);
    ReadRow(at);
    last = at;
    rows++;
  }
  for (int k = 0; k < MOD_TRACKS; k++) {
    CloseVibrato(k);
    CloseArpeggio(k);
  }
}

TEST(PassLengthTest, TheMixerPlaysALoopInThePassLengthTheCheckAssumes) {
  // a rising ramp of a loop: each pass starts where the output drops
  struct Case {
    uint16_t length;
    uint16_t period;
  };
  for (const Case& c : {Case{32, 214}, Case{32, 113}, Case{64, 428}, Case{128, 856}, Case{1024, 151}, Case{2048, 85}}) {
    RenderHost host;
    TestModule m;
    std::vector<uint8_t> ramp(c.length);
    for (uint32_t i = 0; i < c.length; i++) ramp[i] = uint8_t(16 + i * 224 / c.length);
    m.samples.push_back(TestSample{ramp, 0, c.length, 0, 64});
    m.Cell(0, 0, 0, 1, c.period);
    ASSERT_TRUE(RenderHostOpen(&host, m.Resources(kSong)));
    const std::vector<uint8_t> out = RenderSong(kSong, 3 * 2646 + 40000, {});
    const uint32_t step = ModRecord()->channels[0].step;
    RenderHostClose(&host);
    std::vector<uint32_t> drops;
    for (uint32_t i = 3 * 2646; i + 1 < out.size(); i++) {
      if (out[i + 1] < out[i]) drops.push_back(i + 1);
    }
    ASSERT_GE(drops.size(), 3u) << c.length << " bytes at period " << c.period;
    for (size_t d = 1; d < drops.size(); d++) {
      ASSERT_EQ(drops[d] - drops[d - 1], PassSamples(c.length, step)) << c.length << " bytes at period " << c.period;
    }
  }
}

TEST_P(SongPitchTest, EveryNoteSoundsItsWrittenPitch) {
  ModLoad(ResourceId(GetParam()));
  ASSERT_NE(ModLinks()->patternBanks[0], nullptr);
  ModPlay();
  Play();
  std::printf("song %d: %.1f %% of pitched sound more than %.0f cents off, worst held %+.0f, worst vibrato centre "
              "%+.0f, %d arpeggio rows, chord tones %.0f..%.0f %% (%.0f channel-seconds held)\n",
              GetParam(), f_.heard > 0 ? 100.0 * f_.outOfTune / f_.heard : 0.0, kTolerance, f_.worst,
              f_.worstVibrato, f_.arpRows, 100 * (f_.arpRows ? f_.leastShare : 0), 100 * f_.mostShare,
              f_.heard / Rec()->mixRate);
  EXPECT_GT(f_.heard, 0) << "no pitched note heard";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, SongPitchTest, ::testing::Range(kFirstSong, kLastSong + 1, kSongStep),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
