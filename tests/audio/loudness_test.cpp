// SPDX-License-Identifier: GPL-3.0-or-later
// The balance of the shipped effects against the shipped songs, as the
// game's own mixer plays them at full music and effect volume: loudness is
// K-weighted (a +4 dB shelf above about 1.7 kHz and a 38 Hz high-pass, as
// loudness meters weigh it), an effect's the loudest 100 ms (all of it, when
// it is shorter), a song's the loudest 3 s. Every effect must stand clearly
// over every song.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/audio/loudness_meter.h"
#include "tests/audio/sound_fixture.h"

namespace {

constexpr double kMarginDb = 4.0;            // effects over the loudest song
constexpr uint32_t kSettle = 22050;          // samples dropped while the rest level and filters settle
constexpr uint32_t kSongSamples = 22050 * 45;
constexpr uint32_t kEffectSamples = 22050 * 2;
constexpr int kFirstSong = 5100, kLastSong = 6800, kSongStep = 100;

// LUFS of the loudest window of the given length (from `from` on), a
// quarter window apart.
double Loudest(const std::vector<double>& y, size_t from, double seconds) {
  const size_t n = size_t(seconds * double(METER_RATE));
  const std::vector<double> windows = MeterWindows(y, from, n, n / 4);
  return MeterLufs(windows.empty() ? 0 : *std::max_element(windows.begin(), windows.end()));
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
    return Loudest(MeterKWeighted(RenderSong(header, kSettle + kSongSamples, {})), kSettle, 3.0);
  }
  // The effect alone on its channel: no module playing, music volume 64.
  double EffectLoudness(uint8_t id) {
    ModUnload();
    std::vector<uint8_t> out(kSettle + kEffectSamples);
    RenderMix(out.data(), kSettle);
    SfxPlay(id);
    RenderMix(out.data() + kSettle, kEffectSamples);
    const double seconds = double(Rec()->effects[id].size) / double(SFX_RATE);
    return Loudest(MeterKWeighted(out), kSettle, std::min(0.1, seconds));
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
