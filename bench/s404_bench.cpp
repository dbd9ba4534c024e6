// S404: decrunch throughput against Debian's `ancient` decoder on the same
// large block, and the cruncher's ratio and speed on the text corpus.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

std::vector<uint8_t> Corpus() {
  std::vector<uint8_t> text;
  if (!FileRead(QUIB_SOURCE_DIR "/../shared/corpus/alice.txt", &text)) FileRead("/work/shared/corpus/alice.txt", &text);
  return text;
}

// The corpus 64 times over: 9.7 MB of plain output, crunched once, so that
// ancient's process start-up is small beside its decoding.
struct LargeBlock {
  std::vector<uint8_t> plain, block;
  std::string path, empty;  // the block, and a block of nothing, as files for `ancient`
  LargeBlock() {
    const std::vector<uint8_t> text = Corpus();
    for (int i = 0; i < 64; i++) plain.insert(plain.end(), text.begin(), text.end());
    block = S404Crunch(plain.data(), uint32_t(plain.size()));
    path = "/tmp/quib-bench-" + std::to_string(getpid()) + ".s404";
    empty = path + ".empty";
    FileWrite(path, block);
    FileWrite(empty, S404Crunch(nullptr, 0));
  }
  ~LargeBlock() {
    std::remove(path.c_str());
    std::remove(empty.c_str());
    std::remove((path + ".out").c_str());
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
  size_t blockSize = 0;
  for (auto _ : state) blockSize = S404Crunch(text.data(), uint32_t(text.size())).size();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["block_bytes"] = double(blockSize);
  state.counters["stonecracker_bytes"] = 64892;
  state.counters["ratio_percent"] = 100.0 * double(blockSize) / double(text.size());
}
BENCHMARK(BM_S404CrunchCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
