// The balance of the shipped effects against the shipped songs, as the
// game's own mixer plays them at full music and effect volume: loudness is
// K-weighted (a +4 dB shelf above about 1.7 kHz and a 38 Hz high-pass, as
// loudness meters weigh it), an effect's the loudest 100 ms, a song's the
// loudest 3 s. Every effect must stand clearly over every song.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/audio/sound_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 22050.0;
constexpr double kMarginDb = 4.0;            // effects over the loudest song
constexpr uint32_t kSettle = 22050;          // samples dropped while the rest level and filters settle
constexpr uint32_t kSongSamples = 22050 * 45;
constexpr uint32_t kEffectSamples = 22050 * 2;
constexpr int kFirstSong = 5100, kLastSong = 6800, kSongStep = 100;

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The mixer's bytes K-weighted, 1.0 = 128 steps.
std::vector<double> KWeighted(const std::vector<uint8_t>& bytes) {
  double k = std::tan(kPi * 1681.974450955533 / kRate);
  const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  k = std::tan(kPi * 38.13547087602444 / kRate);
  const double q1 = 0.5003270373238773;
  a0 = 1 + k / q1 + k * k;
  Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q1 + k * k) / a0};
  std::vector<double> out(bytes.size());
  for (size_t i = 0; i < bytes.size(); i++) out[i] = highPass.Run(shelf.Run((bytes[i] - 128) / 128.0));
  return out;
}

// LUFS of the loudest window of the given length (from `from` on), a
// quarter window apart.
double Loudest(const std::vector<double>& y, size_t from, double seconds) {
  const size_t n = size_t(seconds * kRate);
  std::vector<double> sums(y.size() + 1, 0.0);
  for (size_t i = 0; i < y.size(); i++) sums[i + 1] = sums[i] + y[i] * y[i];
  double best = 0;
  for (size_t s = from; s + n <= y.size(); s += n / 4) best = std::max(best, (sums[s + n] - sums[s]) / double(n));
  return best > 0 ? -0.691 + 10 * std::log10(best) : -99;
}

class LoudnessTest : public SoundTest {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "every song and effect mixed: too slow under ThreadSanitizer, it runs in the other builds";
#endif
    Open();  // the built-in pack
  }
  double SongLoudness(ResourceId header) {
    return Loudest(KWeighted(RenderSong(header, kSettle + kSongSamples, {})), kSettle, 3.0);
  }
  // The effect alone on its channel: no module playing, music volume 64.
  double EffectLoudness(uint8_t id) {
    ModUnload();
    std::vector<uint8_t> out(kSettle + kEffectSamples);
    RenderMix(out.data(), kSettle);
    SfxPlay(id);
    RenderMix(out.data() + kSettle, kEffectSamples);
    return Loudest(KWeighted(out), kSettle, 0.1);
  }
};

TEST_F(LoudnessTest, EveryEffectStandsOverEverySong) {
  double loudestSong = -99;
  int loudestHeader = 0;
  for (int h = kFirstSong; h <= kLastSong; h += kSongStep) {
    const double song = SongLoudness(ResourceId(h));
    std::printf("song %d: %.1f LUFS (loudest 3 s)\n", h, song);
    if (song > loudestSong) {
      loudestSong = song;
      loudestHeader = h;
    }
  }
  for (int id = 0; id < SFX_COUNT; id++) {
    const double effect = EffectLoudness(uint8_t(id));
    EXPECT_GE(effect, loudestSong + kMarginDb)
        << "effect " << id << " (resource " << SFX_RESOURCE_BASE + id << ") at " << effect << " LUFS is not "
        << kMarginDb << " dB over song " << loudestHeader << " at " << loudestSong << " LUFS";
  }
}

}  // namespace
