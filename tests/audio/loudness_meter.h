// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness of the mixer's bytes as meters weigh it: K-weighting (a +4 dB
// shelf above about 1.7 kHz and a 38 Hz high-pass), LUFS of mean squares,
// the gated integrated loudness and the loudness range; and octave bands
// through a small speaker (a 500 Hz high-pass). Signals are at 22,050 Hz,
// 1.0 = 128 steps of the 8-bit output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : uint32_t { METER_RATE = 22050 };

inline constexpr double kMeterSpeakerCut = 500.0;  // Hz: what a small speaker gives out under
inline constexpr int kMeterBands = 5;               // octaves from 500 Hz, the last up to 11,025 Hz

std::vector<double> MeterKWeighted(const std::vector<uint8_t>& bytes);
// Band b (0..kMeterBands - 1) of the bytes through the small speaker.
std::vector<double> MeterBand(const std::vector<uint8_t>& bytes, int band);
double MeterLufs(double meanSquare);  // -99 for silence
// Mean squares of windows of n samples from `from` on, `hop` apart.
std::vector<double> MeterWindows(const std::vector<double>& y, size_t from, size_t n, size_t hop);
// Gated loudness of y from `from` on (400 ms blocks, -70 LUFS and -10 LU gates), LUFS.
double MeterIntegrated(const std::vector<double>& y, size_t from);
// Loudness range of y from `from` on: the spread between the 10th and 95th
// percentiles of its 3 s loudness, taken every 0.1 s, gated at -70 LUFS and
// 20 LU under their mean, LU.
double MeterRange(const std::vector<double>& y, size_t from);
// The value at fraction q (0..1) of the sorted values.
double MeterPercentile(std::vector<double> values, double q);
