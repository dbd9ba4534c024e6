// SPDX-License-Identifier: GPL-3.0-or-later
// The figures the benchmarks are held to: each comparison records its rounds
// here, and the bench program ends with one table of every figure, its
// spread and its goal.
#pragma once

#include <string>
#include <vector>

// A figure measured in rounds (a ratio, a rate); higher is better when
// atLeast, else lower is.
struct BenchFigure {
  std::string what;
  std::vector<double> rounds;
  double goal;
  bool atLeast;
};
void BenchRecord(const BenchFigure& figure);
void BenchPrintSummary();  // the table, to standard output

// The median (and the spread) of rounds.
double BenchMedian(std::vector<double> values);
