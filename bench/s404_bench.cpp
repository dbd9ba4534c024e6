// S404: decrunch throughput against Debian's `ancient` decoder on the same
// large block, and the cruncher's ratio and speed on the text corpus
// (tests/data/alice.txt) and on the songs' module data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

std::vector<uint8_t> Corpus() {
  std::vector<uint8_t> text;
  FileRead(QUIB_SOURCE_DIR "/tests/data/alice.txt", &text);
  return text;
}

// The corpus 64 times over: 9.7 MB of plain output, crunched once, so that
// ancient's process start-up is small beside its decoding.
struct LargeBlock {
  std::vector<uint8_t> plain, block;
  std::string dir;          // a folder of its own for `ancient`'s files, removed whole
  std::string path, empty;  // the block, and a block of nothing, as files for `ancient`
  LargeBlock() {
    const std::vector<uint8_t> text = Corpus();
    for (int i = 0; i < 64; i++) plain.insert(plain.end(), text.begin(), text.end());
    block = S404Crunch(plain.data(), uint32_t(plain.size()));
    std::string pattern = (std::filesystem::temp_directory_path() / "quib-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
    path = dir + "/large.s404";
    empty = dir + "/empty.s404";
    FileWrite(path, block);
    FileWrite(empty, S404Crunch(nullptr, 0));
  }
  ~LargeBlock() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

const LargeBlock& Large() {
  static LargeBlock large;
  return large;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Wall time of one `ancient decompress` run; negative when it fails.
double AncientSeconds(const std::string& in) {
  const std::string command = "ancient decompress '" + in + "' '" + in + ".out' >/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  return status == 0 ? seconds : -1;
}

void BM_S404Decrunch(benchmark::State& state) {
  const LargeBlock& large = Large();
  std::vector<uint8_t> out(large.plain.size());
  for (auto _ : state) {
    S404Decrunch(large.block.data(), uint32_t(large.block.size()), out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
  if (out != large.plain) state.SkipWithError("decrunched bytes differ");
}
BENCHMARK(BM_S404Decrunch)->Unit(benchmark::kMillisecond);

// Both decoders on the same block in one run, fastest of each. ancient runs
// as a process, so its start-up (its fastest run on an empty block) is
// reported and also taken off.
void BM_S404DecrunchVsAncient(benchmark::State& state) {
  const LargeBlock& large = Large();
  std::vector<uint8_t> out(large.plain.size());
  double ours = 1e9, ancient = 1e9, startup = 1e9;
  for (auto _ : state) {
    const double a = AncientSeconds(large.path), s = AncientSeconds(large.empty);
    if (a < 0 || s < 0) {
      state.SkipWithError("`ancient` is not installed (apt-get install ancient)");
      return;
    }
    ancient = std::min(ancient, a);
    startup = std::min(startup, s);
    const auto start = std::chrono::steady_clock::now();
    S404Decrunch(large.block.data(), uint32_t(large.block.size()), out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(out.data());
    ours = std::min(ours, Seconds(std::chrono::steady_clock::now() - start));
  }
  const double megabytes = double(large.plain.size()) / 1e6;
  state.counters["ours_MBps"] = megabytes / ours;
  state.counters["ancient_MBps"] = megabytes / ancient;
  state.counters["ancient_startup_ms"] = startup * 1e3;
  state.counters["ratio"] = ancient / ours;
  state.counters["ratio_less_startup"] = (ancient - startup) / ours;
}
BENCHMARK(BM_S404DecrunchVsAncient)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_S404CrunchCorpus(benchmark::State& state) {
  const std::vector<uint8_t> text = Corpus();
  if (text.empty()) {
    state.SkipWithError("no tests/data/alice.txt");
    return;
  }
  size_t blockSize = 0;
  for (auto _ : state) blockSize = S404Crunch(text.data(), uint32_t(text.size())).size();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["block_bytes"] = double(blockSize);
  state.counters["stonecracker_bytes"] = 64892;
  state.counters["ratio_percent"] = 100.0 * double(blockSize) / double(text.size());
}
BENCHMARK(BM_S404CrunchCorpus)->Unit(benchmark::kMillisecond);

// The module data the asset compiler and quib-render-mod crunch: every
// song's header and pattern data.
void BM_S404CrunchModules(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> parts;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(QUIB_SOURCE_DIR "/assets/music", error)) {
    ModFile module;
    std::string why;
    if (entry.path().extension() != ".mod" || !ModRead(entry.path().string(), &module, &why)) continue;
    parts.push_back(module.header);
    parts.push_back(module.patterns);
  }
  if (parts.empty()) {
    state.SkipWithError("no songs under assets/music");
    return;
  }
  int64_t bytes = 0, packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const std::vector<uint8_t>& part : parts) {
      packed += int64_t(S404Crunch(part.data(), uint32_t(part.size())).size());
      bytes += int64_t(part.size());
    }
  }
  state.SetBytesProcessed(bytes);
  state.counters["packed_bytes"] = double(packed);
}
BENCHMARK(BM_S404CrunchModules)->Unit(benchmark::kMillisecond);

}  // namespace
