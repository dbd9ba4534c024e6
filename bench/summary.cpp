// SPDX-License-Identifier: GPL-3.0-or-later
// The bench program: Google Benchmark's run, then the summary of figures.
#include "bench/summary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {
std::vector<BenchFigure>& Figures() {
  static std::vector<BenchFigure> figures;
  return figures;
}
}  // namespace

// A benchmark run again (Google Benchmark sizes its runs) keeps its last figure.
void BenchRecord(const BenchFigure& figure) {
  // Replacing in place keeps the table in the order the figures were first recorded.
  for (BenchFigure& f : Figures()) {
    if (f.what == figure.what) {
      f = figure;
      return;
    }
  }
  Figures().push_back(figure);
}

// Takes a copy because sorting reorders it; the caller's rounds keep their order. Rounds 4, 1, 3,
// 2 sort to 1, 2, 3, 4 and give (2 + 3) / 2 = 2.5.
double BenchMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BenchPrintSummary() {
  if (Figures().empty()) return;
  std::printf("\n%-58s %10s %10s %10s  %-12s %s\n", "figure", "min", "median", "max", "goal", "met");
  for (const BenchFigure& f : Figures()) {
    // Without rounds, low and high would be the end iterator, which must not be dereferenced.
    if (f.rounds.empty()) continue;
    const auto [low, high] = std::minmax_element(f.rounds.begin(), f.rounds.end());
    const double median = BenchMedian(f.rounds);
    // The median alone decides, and a median equal to the goal meets it.
    const bool met = f.atLeast ? median >= f.goal : median <= f.goal;
    char goal[32];
    std::snprintf(goal, sizeof goal, "%s %g", f.atLeast ? ">=" : "<=", f.goal);
    std::printf("%-58s %10.2f %10.2f %10.2f  %-12s %s\n", f.what.c_str(), *low, median, *high, goal,
                met ? "yes" : "NO");
  }
}

int main(int argc, char** argv) {
  // Initialize takes the flags it knows out of argv, so whatever is left is unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  BenchPrintSummary();
  return 0;
}
