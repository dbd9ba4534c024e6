// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics costs: a full present of a 240 x 320 screen against a plain
// table loop and against memcpy of the frame bitmap (the limit), on noise
// and on real frames of the game, in play and in a fade; and one busy frame
// of the game's sprite drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <random>
#include <vector>

#include "bench/summary.h"
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"
#include "engine/platform/options.h"
#include "game/draw/draw.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kPixels = kWidth * kHeight;

// Graphics up on the headless backend, the screen full of noise.
struct GfxUp {
  // Starts just the memory, frame and graphics modules. A failed start leaves ok false and the
  // screen unfilled, so each benchmark must test ok before it touches the engine record. The fixed
  // seed gives every run the same noise, which keeps the present benchmarks comparable.
  GfxUp() {
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_FRAME | SYS_MODULE_GRAPHICS;
    startup.backend = PlatHeadlessBackend();
    startup.width = kWidth;
    startup.height = kHeight;
    ok = SysStartModules(startup);
    if (!ok) return;
    std::mt19937 random(1);
    for (int i = 0; i < kPixels; i++) SysEngine()->screenSurface->pixels[i] = static_cast<uint8_t>(random());
  }
  ~GfxUp() { SysStopModules(); }
  bool ok = false;
};

// Reports time per pixel: the invariant rate multiplies kPixels by the iteration count and divides
// by elapsed time, and kInvert turns that into seconds per pixel. A pass of 76.8 us over 76,800
// pixels shows as 1 ns.
void PerPixel(benchmark::State& state) {
  state.counters["per_px"] = benchmark::Counter(kPixels, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// A whole present, every pixel converted (the changed-block shortcut off).
void BM_GfxPresentFull(benchmark::State& state) {
  GfxUp up;
  if (!up.ok) return state.SkipWithError("no graphics");
  SysEngine()->presentWhole = 1;
  for (auto _ : state) {
    GfxPresent();
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}
BENCHMARK(BM_GfxPresentFull);

// A whole present with state.range(0) per thousand of the 32-pixel blocks
// changed since the last (0: a still frame; play changes about 16).
void BM_GfxPresentChanged(benchmark::State& state) {
  GfxUp up;
  if (!up.ok) return state.SkipWithError("no graphics");
  uint8_t* pixels = SysEngine()->screenSurface->pixels;
  const int blocks = kPixels / 32, changed = int(blocks * state.range(0) / 1000);
  // the pixels to change drawn beforehand, so that the loop times the present, not the generator
  std::mt19937 random(3);
  std::vector<int> where(size_t(changed) * 64);
  for (int& at : where) at = int(random() % blocks) * 32 + int(random() % 32);
  size_t next = 0;
  GfxPresent();
  for (auto _ : state) {
    for (int k = 0; k < changed; k++, next = (next + 1) % where.size()) pixels[where[next]] ^= 0x55;
    GfxPresent();
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}
BENCHMARK(BM_GfxPresentChanged)->Arg(0)->Arg(16)->Arg(50)->Arg(1000);

void BM_PresentPlainTableLoop(benchmark::State& state) {
  GfxUp up;
  if (!up.ok) return state.SkipWithError("no graphics");
  const uint8_t* source = SysEngine()->screenSurface->pixels;
  const uint16_t* table = SysEngine()->colorTable;
  uint16_t* frame = SysEngine()->platform->framePixels;
  for (auto _ : state) {
    // One lookup per pixel: the 8-bit source value keeps the index within 0..255.
    for (int i = 0; i < kPixels; i++) frame[i] = table[source[i]];
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}
BENCHMARK(BM_PresentPlainTableLoop);

void BM_PresentMemcpyLimit(benchmark::State& state) {
  GfxUp up;
  if (!up.ok) return state.SkipWithError("no graphics");
  // Filled once, outside the timed loop, so an iteration moves 153,600 bytes with no lookup; the
  // value itself does not affect the cost.
  std::vector<uint16_t> converted(kPixels, 0x1234);
  uint16_t* frame = SysEngine()->platform->framePixels;
  for (auto _ : state) {
    std::memcpy(frame, converted.data(), kPixels * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}
BENCHMARK(BM_PresentMemcpyLimit);

constexpr int kRounds = 9;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds the time of `before` and a present to *present, then that of a
// memcpy of the frame bitmap it wrote to *copied.
template <typename Before>
void TimePresentAndCopy(Before before, std::vector<uint16_t>* copy, double* present, double* copied) {
  auto start = std::chrono::steady_clock::now();
  before();
  GfxPresent();
  *present += Since(start);
  start = std::chrono::steady_clock::now();
  std::memcpy(copy->data(), SysEngine()->platform->framePixels, kPixels * sizeof(uint16_t));
  benchmark::ClobberMemory();
  *copied += Since(start);
}

// A frame changed in every pixel, presented whole, against memcpy of the
// frame bitmap, in interleaved rounds.
void BM_PresentFullAgainstMemcpy(benchmark::State& state) {
  GfxUp up;
  if (!up.ok) return state.SkipWithError("no graphics");
  std::vector<uint16_t> copy(kPixels);
  uint8_t* pixels = SysEngine()->screenSurface->pixels;
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; round++) {
      double present = 0, memcpyTime = 0;
      for (int i = 0; i < 200; i++) {
        for (int k = 0; k < kPixels; k += 32) pixels[k] ^= 0x5A;  // every block changed
        TimePresentAndCopy([] {}, &copy, &present, &memcpyTime);
      }
      ratios.push_back(present / memcpyTime);
    }
  }
  state.counters["ratio_median"] = BenchMedian(ratios);
  BenchRecord(BenchFigure{"present, every block changed: time / memcpy of the frame", ratios, 5, false});
}
BENCHMARK(BM_PresentFullAgainstMemcpy)->Iterations(1)->Unit(benchmark::kMillisecond);

// The presents of a whole shipped replay (level 1 from the program's start
// to the level's end), each timed with a memcpy of the frame bitmap after
// it; the ratio of their medians over each ninth of the frames. Every
// kFrameStep-th screen is kept for the presents of real frames below.
constexpr size_t kFrameStep = 997;
std::vector<double> gPresentTimes, gCopyTimes;
std::vector<uint16_t> gCopy;
std::vector<std::vector<uint8_t>> gReplayFrames;

void TimedPresent(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy) {
  const EngineRecord* e = SysEngine();
  const size_t pixels = size_t(e->screenWidth) * e->screenHeight;
  if (surface == e->screenSurface && gPresentTimes.size() % kFrameStep == kFrameStep / 2) {
    gReplayFrames.emplace_back(surface->pixels, surface->pixels + pixels);
  }
  auto start = std::chrono::steady_clock::now();
  GfxConvert565(surface, rect, dx, dy);
  gPresentTimes.push_back(Since(start));
  gCopy.resize(pixels);
  start = std::chrono::steady_clock::now();
  std::memcpy(gCopy.data(), e->platform->framePixels, gCopy.size() * sizeof(uint16_t));
  benchmark::ClobberMemory();
  gCopyTimes.push_back(Since(start));
}

bool TimingEvent(const Event* event) {
  SysEngine()->presentRoutine = TimedPresent;
  return GameApp()->handleEvent(event);
}

// False when the replay is missing.
bool RunShippedReplay() {
  std::ifstream in(QUIB_SOURCE_DIR "/tests/game/replays/shipped/level1.replay");
  std::stringstream script;
  script << in.rdbuf();
  if (script.str().empty()) return false;
  AppInterface app = *GameApp();
  app.handleEvent = TimingEvent;
  PlatOptions options;
  options.headless = true;
  options.script = script.str() + "\n";
  options.ticks = 30000;
  gPresentTimes.clear();
  gCopyTimes.clear();
  gReplayFrames.clear();
  SysRunOptions(&app, options);
  return true;
}

void BM_PresentShippedReplay(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunShippedReplay()) return state.SkipWithError("no shipped replay of level 1");
  }
  std::vector<double> ratios;
  const size_t n = gPresentTimes.size(), part = n / kRounds;
  for (int round = 0; round < kRounds && part > 0; round++) {
    std::vector<double> presents(gPresentTimes.begin() + long(round * part), gPresentTimes.begin() + long((round + 1) * part));
    std::vector<double> copies(gCopyTimes.begin() + long(round * part), gCopyTimes.begin() + long((round + 1) * part));
    ratios.push_back(BenchMedian(presents) / BenchMedian(copies));
  }
  state.counters["frames"] = double(n);
  state.counters["ratio_median"] = BenchMedian(ratios);
  BenchRecord(BenchFigure{"present, a frame of level 1's replay: time / memcpy", ratios, 1.5, false});
}
BENCHMARK(BM_PresentShippedReplay)->Iterations(1)->Unit(benchmark::kMillisecond);

// Real frames (kept from level 1's replay, their rooms and the HUD) each
// converted in full: before every present `before` runs (the frame bitmap
// touched, or a fade's palette set); against memcpy of the frame bitmap, in
// interleaved rounds.
template <typename Before>
std::vector<double> WholeRealFrames(benchmark::State& state, Before before) {
  std::vector<double> ratios;
  if (gReplayFrames.empty() && !RunShippedReplay()) {
    state.SkipWithError("no shipped replay of level 1");
    return ratios;
  }
  GfxUp up;
  if (!up.ok) {
    state.SkipWithError("no graphics");
    return ratios;
  }
  std::vector<uint16_t> copy(kPixels);
  uint8_t* pixels = SysEngine()->screenSurface->pixels;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; round++) {
      double present = 0, memcpyTime = 0;
      for (int i = 0; i < 200; i++) {
        const std::vector<uint8_t>& frame = gReplayFrames[size_t(round * 200 + i) % gReplayFrames.size()];
        if (frame.size() != size_t(kPixels)) continue;
        std::memcpy(pixels, frame.data(), kPixels);
        TimePresentAndCopy([&] { before(i); }, &copy, &present, &memcpyTime);
      }
      ratios.push_back(present / memcpyTime);
    }
  }
  state.counters["frames"] = double(gReplayFrames.size());
  state.counters["ratio_median"] = BenchMedian(ratios);
  return ratios;
}

void BM_PresentRealFramesWhole(benchmark::State& state) {
  std::vector<double> ratios = WholeRealFrames(state, [](int) { GfxFrameTouched(); });
  if (!ratios.empty()) BenchRecord(BenchFigure{"present, a real frame converted whole: time / memcpy", ratios, 5, false});
}
BENCHMARK(BM_PresentRealFramesWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

// A fade: each present after a new palette (the start-up one scaled down
// and up again in 16 steps).
void BM_PresentFade(benchmark::State& state) {
  uint8_t base[GFX_PALETTE_BYTES];
  GfxBuildDefaultPalette(base);
  std::vector<std::vector<uint8_t>> steps(16, std::vector<uint8_t>(GFX_PALETTE_BYTES));
  for (int step = 0; step < 16; step++) {
    for (int k = 0; k < GFX_PALETTE_BYTES; k++) steps[step][k] = static_cast<uint8_t>(base[k] * (16 - step) / 16);
  }
  std::vector<double> ratios = WholeRealFrames(state, [&steps](int i) {
    GfxSetPalette(steps[size_t(i % 32 < 16 ? i % 16 : 15 - i % 16)].data());
  });
  if (!ratios.empty()) BenchRecord(BenchFigure{"present in a fade (palette set, frame converted whole): time / memcpy", ratios, 5, false});
}
BENCHMARK(BM_PresentFade)->Iterations(1)->Unit(benchmark::kMillisecond);

// A busy room: the whole tile layer (26 x 32 cells of 5 x 5), the sprites
// restored from savedFrame and drawn again (player, five enemies, a shot,
// a flash), the HUD bars and texts; then no present.
void BM_BusyRoomFrame(benchmark::State& state) {
  auto record = std::make_unique<GameRecord>();
  std::memset(record.get(), 0, sizeof(GameRecord));
  SysSetGameRecord(record.get());
  std::memset(GameLink(), 0, sizeof(GameLinks));
  GameRecord* rec = record.get();
  std::vector<uint8_t> screen(kPixels, 0), saved(160 * 160, 3);
  rec->screenPitch = kWidth;
  rec->screenRows = kHeight;
  // With the row below, centres a 160 x 160 area on the screen: (240 - 160) / 2 = 40 and (320 -
  // 160) / 2 = 80.
  rec->frameOriginX = 40;
  rec->frameOriginY = 80;
  GameLink()->screenPixels = screen.data();
  std::mt19937 random(2);
  // Sheets are vertical strips: 64 tiles, 14 hero frames and 4 enemy frames, each picked below by
  // its first row.
  std::vector<uint8_t> tiles(5 * 5 * 64), hero(10 * 15 * 14), enemy(15 * 15 * 4), bar(160 * 20);
  std::vector<uint8_t> small(172 * 5), big(665 * 14);
  for (auto* image : {&tiles, &hero, &enemy, &bar, &small, &big}) {
    // Roughly a third of the pixels become 0; the rest take the low byte of a second draw.
    for (uint8_t& v : *image) v = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
  }
  GameLink()->imageTable[IMG_SMALL_FONT] = small.data();
  GameLink()->imageTable[IMG_BIG_FONT] = big.data();
  uint8_t* px = screen.data();
  int frame = 0;
  for (auto _ : state) {
    for (int r = 0; r < 26; r++) {
      for (int c = 0; c < 32; c++) {
        // Cell r = 2, c = 5 is number 69, which wraps to tile 5: source row 25, drawn at x 25, y
        // 30.
        DrawSprite(tiles.data(), 5, 5, static_cast<int16_t>(((r * 32 + c) % 64) * 5), px, static_cast<int16_t>(5 * c),
                   static_cast<int16_t>(20 + 5 * r));
      }
    }
    for (int k = 0; k < 5; k++) {
      // The wrap at 140 keeps a 15-pixel sprite inside the 160 columns, ending at 154 at most. The
      // step of 29 spreads the enemies out: at frame 30, enemy 4 is at 146 % 140 = 6.
      int16_t x = static_cast<int16_t>((frame + 29 * k) % 140), y = static_cast<int16_t>(30 + 20 * k);
      // The restore must come before the sprite, or it would paint over it.
      DrawCopyBlock(saved.data(), 15, 15, px, x, y);
      if (k % 2 == 0) DrawSprite(enemy.data(), 15, 15, static_cast<int16_t>((frame % 4) * 15), px, x, y);
      else DrawSpriteMirrored(enemy.data(), 15, 15, static_cast<int16_t>((frame % 4) * 15), px, x, y);
    }
    DrawCopyBlock(saved.data(), 10, 15, px, 70, 100);
    DrawSprite(hero.data(), 10, 15, static_cast<int16_t>((frame % 14) * 15), px, 70, 100);
    DrawCopyBlock(saved.data(), 5, 5, px, static_cast<int16_t>(frame % 150), 105);
    DrawSprite(tiles.data(), 5, 5, 0, px, static_cast<int16_t>(frame % 150), 105);
    DrawSilhouette(enemy.data(), 15, 15, 0, px, 120, 60);
    // The bars fill rows 0..19 and 150..159, just outside the tile layer's 20..149. The texts lie
    // on them, so they are drawn last.
    DrawOpaque(bar.data(), 160, 20, px, 0, 0);
    DrawOpaque(bar.data(), 160, 10, px, 0, 150);
    DrawSmallText("SCORE 1234 LIVES 5", px, 2, 153);
    DrawBigText("?SCORE:", px, 10, 3);
    frame++;
    benchmark::ClobberMemory();
  }
  // Unregisters the record before it is freed on return; the links are cleared too, as they point
  // into this function's vectors.
  SysSetGameRecord(nullptr);
  std::memset(GameLink(), 0, sizeof(GameLinks));
}
BENCHMARK(BM_BusyRoomFrame);
}  // namespace
