// SPDX-License-Identifier: GPL-3.0-or-later
// Audio costs: the game's mixer with all six channels sounding (a song on
// the four music channels, two effects kept going on channels 4 and 5), and
// the game's mixer against libxmp (Debian's libxmp-dev, linked into this
// program) on every shipped song: 22,050 Hz, 8-bit mono, nearest sample.
#include <benchmark/benchmark.h>

#ifdef QUIB_HAVE_LIBXMP
#include <xmp.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "engine/audio/audio.h"
#include "game/sound/sound.h"
#include "tools/modrender/modrender.h"

namespace {

constexpr ResourceId kSongHeader = 5500;
const std::string kSongFile = std::string(QUIB_SOURCE_DIR) + "/assets/music/5500-rockyroads.mod";

std::vector<uint8_t> LongEffect(uint32_t size) {
  std::vector<uint8_t> out(size);
  for (uint32_t i = 0; i < size; i++) out[i] = uint8_t(128 + ((i / 5) % 2 == 0 ? 70 : -70));
  return out;
}

// The song split as the asset compiler splits it, and two effects.
bool SongResources(std::vector<PackEntry>* resources, std::string* error) {
  ModFile module;
  if (!ModRead(kSongFile, &module, error)) return false;
  *resources = RenderSplitModule(module, kSongHeader);
  resources->push_back(PackEntry{7000, LongEffect(60000)});
  resources->push_back(PackEntry{7001, LongEffect(45000)});
  return true;
}

void BM_MixSixChannels(benchmark::State& state) {
  RenderHost host;
  std::vector<PackEntry> resources;
  std::string error;
  if (!SongResources(&resources, &error) || !RenderHostOpen(&host, resources)) {
    state.SkipWithError(error.empty() ? "no memory" : error.c_str());
    RenderHostClose(&host);
    return;
  }
  ModLoad(kSongHeader);
  ModPlay();
  std::vector<uint8_t> buffer(SND_MIX_COUNT);
  int64_t samples = 0, musicActive = 0, checks = 0;
  for (auto _ : state) {
    SoundRecord* s = ModRecord();
    for (int k = MIX_FIRST_EFFECT_CHANNEL; k < MIX_CHANNELS; k++) {
      if (s->channels[k].active == 0) SfxPlay(uint8_t(k - MIX_FIRST_EFFECT_CHANNEL));
    }
    for (int k = 0; k < MIX_MUSIC_CHANNELS; k++) musicActive += s->channels[k].active;
    checks += MIX_MUSIC_CHANNELS;
    RenderMix(buffer.data(), uint32_t(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
    samples += int64_t(buffer.size());
  }
  state.SetItemsProcessed(samples);
  state.counters["x_realtime"] = benchmark::Counter(double(samples) / double(RENDER_RATE), benchmark::Counter::kIsRate);
  state.counters["music_active"] = checks != 0 ? double(musicActive) / double(checks) : 0;
  RenderHostClose(&host);
}
BENCHMARK(BM_MixSixChannels)->UseRealTime();

#ifdef QUIB_HAVE_LIBXMP
// Seconds of each song mixed per round, and the rounds. Rounds alternate
// which mixer goes first, so that neither always runs on a warm cache.
constexpr uint32_t kSongSeconds = 60;
constexpr int kRounds = 6;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct ShippedSong {
  ResourceId header;
  std::vector<uint8_t> file;  // the .mod file, for libxmp
};

std::vector<ShippedSong> ShippedSongs() {
  std::vector<ShippedSong> out;
  const std::filesystem::path dir = std::filesystem::path(QUIB_SOURCE_DIR) / "assets" / "music";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".mod" || name.size() < 5) continue;
    ShippedSong song{ResourceId(std::stoi(name.substr(0, 4))), {}};
    if (FileRead(entry.path().string(), &song.file)) out.push_back(std::move(song));
  }
  std::sort(out.begin(), out.end(), [](const ShippedSong& a, const ShippedSong& b) { return a.header < b.header; });
  return out;
}

// libxmp in this process: load, start at 22,050 Hz 8-bit unsigned mono with
// nearest-sample resampling, and time only the mixing of `samples`.
double LibxmpSeconds(const ShippedSong& song, uint32_t samples, std::vector<uint8_t>* buffer) {
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, song.file.data(), long(song.file.size())) != 0) {
    xmp_free_context(context);
    return -1;
  }
  double took = -1;
  if (xmp_start_player(context, RENDER_RATE, XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED | XMP_FORMAT_MONO) == 0) {
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t done = 0; done < samples; done += uint32_t(buffer->size())) {
      xmp_play_buffer(context, buffer->data(), int(buffer->size()), 0);
    }
    took = Seconds(start);
    benchmark::DoNotOptimize(buffer->data());
    xmp_end_player(context);
  }
  xmp_release_module(context);
  xmp_free_context(context);
  return took;
}

// The game's ModMix over the built-in pack, buffer by buffer as the mixing
// thread calls it; the load is not timed.
double OursSeconds(const ShippedSong& song, uint32_t samples, std::vector<uint8_t>* buffer) {
  ModLoad(song.header);
  ModPlay();
  const auto start = std::chrono::steady_clock::now();
  for (uint32_t done = 0; done < samples; done += uint32_t(buffer->size())) {
    RenderMix(buffer->data(), uint32_t(buffer->size()));
  }
  const double took = Seconds(start);
  benchmark::DoNotOptimize(buffer->data());
  return took;
}

// Every shipped song, 60 s each, by our mixer and by libxmp in interleaved
// rounds; prints each round's ratio and the whole.
void BM_MixerAgainstLibxmp(benchmark::State& state) {
  const std::vector<ShippedSong> songs = ShippedSongs();
  RenderHost host;
  if (songs.empty() || !RenderHostOpen(&host, {})) {
    state.SkipWithError("no songs under assets/music, or no memory");
    RenderHostClose(&host);
    return;
  }
  std::vector<uint8_t> buffer(PlatShortAudioFrames(RENDER_RATE));
  const uint32_t samples = kSongSeconds * RENDER_RATE;
  double ours = 0, theirs = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; round++) {
      double oursRound = 0, theirsRound = 0;
      for (const ShippedSong& song : songs) {
        const bool oursFirst = round % 2 == 0;
        if (oursFirst) oursRound += OursSeconds(song, samples, &buffer);
        const double t = LibxmpSeconds(song, samples, &buffer);
        if (t < 0) {
          state.SkipWithError("libxmp cannot play a shipped song");
          RenderHostClose(&host);
          return;
        }
        theirsRound += t;
        if (!oursFirst) oursRound += OursSeconds(song, samples, &buffer);
      }
      std::printf("round %d: ours %.1f ms, libxmp %.1f ms: ours %.2fx libxmp\n", round, oursRound * 1e3,
                  theirsRound * 1e3, theirsRound / oursRound);
      ratios.push_back(theirsRound / oursRound);
      ours += oursRound;
      theirs += theirsRound;
    }
  }
  const double audio = double(samples) / double(RENDER_RATE) * double(songs.size()) * kRounds * double(state.iterations());
  std::printf("%zu songs x %u s x %d rounds: ours %.0fx real time, libxmp %.0fx: ours %.2fx libxmp\n", songs.size(),
              kSongSeconds, kRounds, audio / ours, audio / theirs, theirs / ours);
  state.counters["ours_x_realtime"] = audio / ours;
  state.counters["libxmp_x_realtime"] = audio / theirs;
  state.counters["ours_over_libxmp"] = theirs / ours;  // above 1: ours is faster
  BenchRecord(BenchFigure{"mixer, every song 60 s: libxmp time / ours", ratios, 5, true});
  RenderHostClose(&host);
}
BENCHMARK(BM_MixerAgainstLibxmp)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
