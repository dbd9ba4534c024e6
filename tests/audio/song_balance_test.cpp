// SPDX-License-Identifier: GPL-3.0-or-later
// The level songs and the effects against each other, as the game's own
// mixer plays them at full music and effect volume.
//
// A level song, played once through, must move: its loudness range (the
// spread of its 3 s loudness) at least kLeastRange. Every effect must be
// heard over every level song: over the effect's whole length, its
// K-weighted loudness at least kLengthMargin over the song's in windows of
// the same length, at the song's loud moments (the 90th percentile of those
// windows); and through a small speaker (a 500 Hz high-pass), the effect's
// strongest octave band at least kBandMargin over the song's in that band,
// taken the same way.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "tests/audio/loudness_meter.h"
#include "tests/audio/sound_fixture.h"

namespace {

constexpr int kFirstSong = 5100, kLastSong = 6800, kSongStep = 100;
constexpr int kLevelSongs[] = {5100, 5200, 5300, 5400, 5500, 5600, 5700, 5800};
constexpr double kLeastRange = 3.0;     // LU
constexpr double kLengthMargin = 4.0;   // LU
constexpr double kBandMargin = 3.0;     // dB
constexpr double kLoudMoments = 0.90;   // of the song's windows
constexpr uint32_t kSettle = 22050;     // samples the filters settle in before an effect

struct SongSignals {
  std::vector<double> weighted;                         // K-weighted
  std::array<std::vector<double>, kMeterBands> bands;   // through the small speaker
};

struct EffectSignals {
  size_t length = 0;                                    // output samples it plays
  double weighted = 0;                                  // mean square over its length
  std::array<double, kMeterBands> bands{};
};

double Db(double ratio) { return ratio > 0 ? 10 * std::log10(ratio) : -99; }

class SongBalanceTest : public SoundTest {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "every level song and effect mixed: too slow under ThreadSanitizer, it runs in the other builds";
#endif
    Open();  // the built-in pack
  }
  std::vector<uint8_t> SongPass(int header) {
    ModLoad(ResourceId(header));
    ModPlay();
    return MixOnePass();
  }
  SongSignals Song(int header) {
    const std::vector<uint8_t> bytes = SongPass(header);
    SongSignals s;
    s.weighted = MeterKWeighted(bytes);
    for (int b = 0; b < kMeterBands; b++) s.bands[b] = MeterBand(bytes, b);
    return s;
  }
  // The effect alone on its channel, the music channels idle.
  EffectSignals Effect(uint8_t id) {
    ModUnload();
    std::vector<uint8_t> out(kSettle);
    RenderMix(out.data(), kSettle);
    SfxPlay(id);
    const MixChannel& c = Rec()->channels[Rec()->nextEffectChannel == 4 ? 5 : 4];
    const size_t length = c.step != 0 ? size_t((uint64_t(Rec()->effects[id].size) << MIX_POSITION_FRACTION) / c.step) : 0;
    out.resize(kSettle + std::max<size_t>(length, 1) + kSettle);
    RenderMix(out.data() + kSettle, uint32_t(out.size() - kSettle));
    EffectSignals e;
    e.length = std::max<size_t>(length, 1);
    e.weighted = MeterWindows(MeterKWeighted(out), kSettle, e.length, e.length).front();
    for (int b = 0; b < kMeterBands; b++) e.bands[b] = MeterWindows(MeterBand(out, b), kSettle, e.length, e.length).front();
    return e;
  }
};

// The song's level at its loud moments in windows of n samples.
double LoudMoment(const std::vector<double>& y, size_t n) {
  return MeterPercentile(MeterWindows(y, 0, n, std::max<size_t>(n / 4, 1)), kLoudMoments);
}

bool IsLevelSong(int header) { return std::find(std::begin(kLevelSongs), std::end(kLevelSongs), header) != std::end(kLevelSongs); }

TEST_F(SongBalanceTest, EveryLevelSongMovesInLoudness) {
  for (int header = kFirstSong; header <= kLastSong; header += kSongStep) {
    const std::vector<double> y = MeterKWeighted(SongPass(header));
    const double range = MeterRange(y, 0);
    std::printf("song %d: %.1f LUFS integrated, loudness range %.1f LU\n", header, MeterIntegrated(y, 0), range);
    if (IsLevelSong(header)) {
      EXPECT_GE(range, kLeastRange) << "song " << header << " keeps one loudness";
    }
  }
}

TEST_F(SongBalanceTest, EveryEffectIsHeardOverEveryLevelSong) {
  std::map<int, SongSignals> songs;
  for (int header : kLevelSongs) songs[header] = Song(header);
  for (int id = 0; id < SFX_COUNT; id++) {
    const EffectSignals e = Effect(uint8_t(id));
    int strongest = 0;
    for (int b = 1; b < kMeterBands; b++) {
      if (e.bands[b] > e.bands[strongest]) strongest = b;
    }
    double least = 99, leastBand = 99;
    int leastSong = 0, leastBandSong = 0;
    for (const auto& [header, s] : songs) {
      const double margin = MeterLufs(e.weighted) - MeterLufs(LoudMoment(s.weighted, e.length));
      const double band = Db(e.bands[strongest] / LoudMoment(s.bands[strongest], e.length));
      EXPECT_GE(margin, kLengthMargin) << "effect " << id << " (resource " << SFX_RESOURCE_BASE + id << ") stands "
                                       << margin << " LU over song " << header;
      EXPECT_GE(band, kBandMargin) << "effect " << id << " (resource " << SFX_RESOURCE_BASE + id
                                   << ") in its strongest band through a small speaker stands " << band
                                   << " dB over song " << header;
      if (margin < least) {
        least = margin;
        leastSong = header;
      }
      if (band < leastBand) {
        leastBand = band;
        leastBandSong = header;
      }
    }
    std::printf("effect %2d: %.2f s, %.1f LUFS over its length; least margin %+.1f LU (song %d), "
                "band %d: %+.1f dB (song %d)\n",
                id, double(e.length) / double(METER_RATE), MeterLufs(e.weighted), least, leastSong, strongest, leastBand,
                leastBandSong);
  }
}

}  // namespace
