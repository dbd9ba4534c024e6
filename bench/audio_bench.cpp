// Audio costs: the game's mixer with all six channels sounding (a song on
// the four music channels, two effects kept going on channels 4 and 5), and
// the same song rendered whole by our replay and by Debian's xmp (libxmp)
// in the same run:
//   xmp --norc --nocmd -m -b 8 -f 22050 -i nearest -o OUT.wav SONG.mod
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "game/sound/sound.h"
#include "tools/modrender/modrender.h"

namespace {

constexpr const char* kXmp = "/usr/bin/xmp";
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

// Frames of a 22,050 Hz WAV file, 0 when it cannot be read.
uint64_t WavFrames(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!FileRead(path, &bytes) || bytes.size() < 44) return 0;
  const uint32_t blockAlign = bytes[32] | bytes[33] << 8;
  return blockAlign != 0 ? (bytes.size() - 44) / blockAlign : 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The whole song, once per iteration by each: ours (sound start-up, load
// with decrunching, replay, mix, WAV file) and xmp (a process of its own:
// start-up, load, mix, WAV file).
void BM_SongOursAgainstXmp(benchmark::State& state) {
  if (access(kXmp, X_OK) != 0) {
    state.SkipWithError("xmp is not installed (apt-get install xmp)");
    return;
  }
  const std::string dir = std::filesystem::temp_directory_path() / ("quib-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string theirs = dir + "/xmp.wav", ours = dir + "/ours.wav";
  const std::string command = std::string(kXmp) + " --norc --nocmd -m -b 8 -f 22050 -i nearest -o " + theirs +
                              " " + kSongFile + " > /dev/null 2>&1";
  std::vector<PackEntry> resources;
  std::string error;
  if (!SongResources(&resources, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double oursTime = 0, xmpTime = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("xmp failed");
      break;
    }
    xmpTime += Seconds(start);
    frames = WavFrames(theirs);
    start = std::chrono::steady_clock::now();
    RenderHost host;
    if (!RenderHostOpen(&host, resources)) {
      state.SkipWithError("no memory");
      RenderHostClose(&host);
      break;
    }
    WavWriteMono8(ours, RenderSong(kSongHeader, uint32_t(frames), {}), RENDER_RATE);
    RenderHostClose(&host);
    oursTime += Seconds(start);
  }
  const double n = double(state.iterations());
  if (n > 0 && oursTime > 0 && xmpTime > 0) {
    state.counters["song_samples"] = double(frames);
    state.counters["ours_x_realtime"] = double(frames) * n / double(RENDER_RATE) / oursTime;
    state.counters["xmp_x_realtime"] = double(frames) * n / double(RENDER_RATE) / xmpTime;
    state.counters["ours_over_xmp"] = xmpTime / oursTime;  // above 1: ours is faster
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_SongOursAgainstXmp)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
