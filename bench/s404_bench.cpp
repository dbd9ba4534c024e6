// SPDX-License-Identifier: GPL-3.0-or-later
// S404: decrunch throughput, and against Debian's libancient in the same
// process on a large block and on the game's built-in blocks; the cruncher's
// ratio and speed on the text corpus (tests/data/alice.txt) and on the songs'
// module data.
#include <benchmark/benchmark.h>

#ifdef QUIB_HAVE_LIBANCIENT
#include <ancient/ancient.hpp>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/summary.h"
#include "engine/data/data.h"
#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

// The read's result is not passed on, so a caller has to look at the text itself:
// BM_S404CrunchCorpus takes an empty vector as a missing file.
std::vector<uint8_t> Corpus() {
  std::vector<uint8_t> text;
  FileRead(QUIB_SOURCE_DIR "/tests/data/alice.txt", &text);
  return text;
}

// The corpus 64 times over: 9.7 MB of plain output, crunched once.
struct LargeBlock {
  // The plain text is kept beside the block because BM_S404Decrunch compares its output with it.
  std::vector<uint8_t> plain, block;
  LargeBlock() {
    const std::vector<uint8_t> text = Corpus();
    for (int i = 0; i < 64; i++) plain.insert(plain.end(), text.begin(), text.end());
    block = S404Crunch(plain.data(), uint32_t(plain.size()));
  }
};

const LargeBlock& Large() {
  // Built on the first call and kept until the program ends. The callers fetch it before their
  // timed loops, so the crunching is not counted, and a benchmark function that the library calls
  // again reuses the same block.
  static LargeBlock large;
  return large;
}

// Every crunched resource of the game's built-in pack.
std::vector<std::vector<uint8_t>> BuiltinBlocks() {
  std::vector<std::vector<uint8_t>> blocks;
  const ResPack pack = ResBuiltinPack();
  for (uint32_t i = 0; i < ResPackCount(pack); i++) {
    ResourceId id = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // The size test comes first, so an entry shorter than a header is dropped before its first
    // bytes are compared. Entries without the S404 mark are left out, since neither decruncher is
    // meant to get them.
    if (ResPackAt(pack, i, &id, &data, &size) && size >= S404_HEADER_SIZE && std::memcmp(data, "S404", 4) == 0) {
      blocks.emplace_back(data, data + size);
    }
  }
  return blocks;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_S404Decrunch(benchmark::State& state) {
  const LargeBlock& large = Large();
  std::vector<uint8_t> out(large.plain.size());
  for (auto _ : state) {
    S404Decrunch(large.block.data(), uint32_t(large.block.size()), out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  // Counted in plain output bytes, not in crunched input.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
  // Checked after the loop so that the comparison is not timed. Each iteration overwrites the same
  // buffer, so this sees the last one's output.
  if (out != large.plain) state.SkipWithError("decrunched bytes differ");
}
BENCHMARK(BM_S404Decrunch)->Unit(benchmark::kMillisecond);

#ifdef QUIB_HAVE_LIBANCIENT
constexpr int kAncientRounds = 9;

// Seconds of ours and of libancient over blocks, taken times times each, one
// after the other in the order of the round; false when they disagree.
bool DecrunchRound(const std::vector<std::vector<uint8_t>>& blocks, int times, bool oursFirst, double* ours,
                   double* theirs) {
  *ours = *theirs = 0;
  // Times are summed over the blocks, so the round's ratio weighs a slow block more than a quick
  // one.
  for (const std::vector<uint8_t>& block : blocks) {
    std::vector<uint8_t> out(S404UnpackedSize(block.data(), uint32_t(block.size())));
    std::vector<uint8_t> reference;
    for (int pass = 0; pass < 2; pass++) {
      const auto start = std::chrono::steady_clock::now();
      // With oursFirst true, pass 0 gives true == true and runs ours, and pass 1 gives false ==
      // true and runs libancient. With oursFirst false the two swap. Either way each side runs
      // once per block.
      if ((pass == 0) == oursFirst) {
        for (int t = 0; t < times; t++) {
          S404Decrunch(block.data(), uint32_t(block.size()), out.data(), uint32_t(out.size()));
          benchmark::DoNotOptimize(out.data());
        }
        *ours += Seconds(std::chrono::steady_clock::now() - start);
      } else {
        for (int t = 0; t < times; t++) {
          // Made anew for each run, so its construction and the vector it returns count in
          // libancient's time; our output buffer is allocated before the clock starts.
          ancient::Decompressor decompressor(block, true, false);
          reference = decompressor.decompress(false);
          benchmark::DoNotOptimize(reference.data());
        }
        *theirs += Seconds(std::chrono::steady_clock::now() - start);
      }
    }
    // Outside both timed spans. On false the sums cover only part of the blocks, and the caller
    // drops them.
    if (reference != out) return false;
  }
  return true;
}

// Ours against libancient in the same process, in interleaved rounds: the
// ratio of their time to ours (above 1: ours is faster).
void CompareWithAncient(benchmark::State& state, const std::vector<std::vector<uint8_t>>& blocks, int times,
                        const char* what, double goal) {
  if (blocks.empty()) return state.SkipWithError("no blocks");
  std::vector<double> ratios;
  for (auto _ : state) {
    // Even rounds start with ours, odd ones with libancient: five and four of the nine.
    for (int round = 0; round < kAncientRounds; round++) {
      double ours = 0, theirs = 0;
      // An exception from libancient ends this benchmark with a message instead of the whole
      // program.
      try {
        if (!DecrunchRound(blocks, times, round % 2 == 0, &ours, &theirs)) return state.SkipWithError("outputs differ");
      } catch (...) {
        return state.SkipWithError("libancient refused a block");
      }
      // For example, 40 ms for libancient against 8 ms for ours gives 5.
      ratios.push_back(theirs / ours);
    }
  }
  state.counters["ratio_median"] = BenchMedian(ratios);
  BenchRecord(BenchFigure{what, ratios, goal, true});
}

void BM_S404AgainstLibancientLarge(benchmark::State& state) {
  CompareWithAncient(state, {Large().block}, 1, "S404 decrunch, 9.7 MB of text: libancient time / ours", 5);
}
BENCHMARK(BM_S404AgainstLibancientLarge)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_S404AgainstLibancientBuiltin(benchmark::State& state) {
  // Each block is decrunched 20 times per timed span, against once for the large block, so that
  // reading the clock weighs less.
  CompareWithAncient(state, BuiltinBlocks(), 20, "S404 decrunch, the game's built-in blocks: libancient / ours", 4);
}
BENCHMARK(BM_S404AgainstLibancientBuiltin)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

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
  // Crunched size as a share of the plain size, so lower is better: 40 bytes left of 100 give 40.
  state.counters["ratio_percent"] = 100.0 * double(blockSize) / double(text.size());
}
BENCHMARK(BM_S404CrunchCorpus)->Unit(benchmark::kMillisecond);

// The module data the asset compiler and quib-render-mod crunch: every
// song's header and pattern data.
void BM_S404CrunchModules(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> parts;
  std::error_code error;
  // With the error code passed, a directory that cannot be opened gives an empty loop instead of
  // an exception, and the test for empty parts below reports it.
  for (const auto& entry : std::filesystem::directory_iterator(QUIB_SOURCE_DIR "/assets/music", error)) {
    ModFile module;
    std::string why;
    // The extension is tested first, so ModRead is tried on .mod files only. A song it cannot read
    // is left out without a message.
    if (entry.path().extension() != ".mod" || !ModRead(entry.path().string(), &module, &why)) continue;
    // Header and patterns stay separate parts, so each song is crunched as two blocks.
    parts.push_back(module.header);
    parts.push_back(module.patterns);
  }
  if (parts.empty()) {
    state.SkipWithError("no songs under assets/music");
    return;
  }
  int64_t bytes = 0, packed = 0;
  for (auto _ : state) {
    // Reset in each iteration, so packed_bytes is the total of one pass, while bytes grows over
    // all iterations as SetBytesProcessed needs. Three iterations over 100 bytes leave bytes at
    // 300 and packed at a single pass's size.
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
