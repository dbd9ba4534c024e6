// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/audio/loudness_meter.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns unsigned 8-bit mixer output into filtered samples and then into loudness figures.
// MeterKWeighted and MeterBand scale the bytes to about -1..1 and run them through chains of
// second-order filters built afresh on each call, so no state carries over between signals. Their
// output, one value per byte, goes to MeterWindows, whose mean squares MeterIntegrated and
// MeterRange average as energy, turning to decibels only for gates and results.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = METER_RATE;

// a1 and a2 come already divided by a0, and Run subtracts them. The four history values belong to
// one stage of one signal, so a cascade needs a separate instance per stage.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Second-order Butterworth sections (the audio cookbook's, Q = 1 / sqrt 2).
Biquad HighPass(double hz) {
  const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * 0.7071067811865476), c = std::cos(w);
  const double a0 = 1 + alpha;
  return Biquad{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

Biquad LowPass(double hz) {
  const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * 0.7071067811865476), c = std::cos(w);
  const double a0 = 1 + alpha;
  return Biquad{(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

double Level(uint8_t byte) { return (byte - 128) / 128.0; }

}  // namespace

std::vector<double> MeterKWeighted(const std::vector<uint8_t>& bytes) {
  double k = std::tan(kPi * 1681.974450955533 / kRate);
  const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  k = std::tan(kPi * 38.13547087602444 / kRate);
  const double q1 = 0.5003270373238773;
  a0 = 1 + k / q1 + k * k;
  // The numerator stays 1, -2, 1 without division by a0, so the gain well above 38 Hz is a0, about
  // 1.011, rather than exactly 1.
  Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q1 + k * k) / a0};
  std::vector<double> out(bytes.size());
  for (size_t i = 0; i < bytes.size(); i++) out[i] = highPass.Run(shelf.Run(Level(bytes[i])));
  return out;
}

std::vector<double> MeterBand(const std::vector<uint8_t>& bytes, int band) {
  const double low = kMeterSpeakerCut * double(1 << band);
  Biquad speaker = HighPass(kMeterSpeakerCut), speaker2 = HighPass(kMeterSpeakerCut);
  Biquad from = HighPass(low), from2 = HighPass(low);
  // The top band, 4, starts at 500 x 16 = 8000 Hz. Its upper edge of 16,000 Hz would lie above
  // half the sample rate, so that band runs no low-pass.
  const bool top = band == kMeterBands - 1;
  Biquad to = LowPass(top ? kRate / 2.2 : 2 * low), to2 = LowPass(top ? kRate / 2.2 : 2 * low);
  std::vector<double> out(bytes.size());
  for (size_t i = 0; i < bytes.size(); i++) {
    double y = speaker2.Run(speaker.Run(Level(bytes[i])));
    y = from2.Run(from.Run(y));
    if (!top) y = to2.Run(to.Run(y));
    out[i] = y;
  }
  return out;
}

double MeterLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -99; }

std::vector<double> MeterWindows(const std::vector<double>& y, size_t from, size_t n, size_t hop) {
  std::vector<double> sums(y.size() + 1, 0.0);
  for (size_t i = 0; i < y.size(); i++) sums[i + 1] = sums[i] + y[i] * y[i];
  std::vector<double> out;
  // Only whole windows count, and n must be above 0. With 10 values, from 2, n 4 and hop 3,
  // windows start at 2 and 5; one at 8 would run past the end.
  for (size_t s = from; s + n <= y.size(); s += std::max<size_t>(hop, 1)) out.push_back((sums[s + n] - sums[s]) / double(n));
  return out;
}

double MeterIntegrated(const std::vector<double>& y, size_t from) {
  std::vector<double> blocks;
  for (double p : MeterWindows(y, from, size_t(0.4 * kRate), size_t(0.1 * kRate))) {
    if (MeterLufs(p) > -70) blocks.push_back(p);
  }
  if (blocks.empty()) return -99;
  double mean = 0;
  for (double p : blocks) mean += p / double(blocks.size());
  const double gate = MeterLufs(mean) - 10;
  double sum = 0;
  int count = 0;
  for (double p : blocks) {
    if (MeterLufs(p) > gate) {
      sum += p;
      count++;
    }
  }
  // count is at least 1: the loudest block is never below the mean, so it passes a gate 10 under
  // it.
  return MeterLufs(sum / count);
}

double MeterRange(const std::vector<double>& y, size_t from) {
  std::vector<double> shortTerm;
  for (double p : MeterWindows(y, from, size_t(3 * kRate), size_t(0.1 * kRate))) {
    if (MeterLufs(p) > -70) shortTerm.push_back(p);
  }
  if (shortTerm.empty()) return 0;
  double mean = 0;
  for (double p : shortTerm) mean += p / double(shortTerm.size());
  const double gate = MeterLufs(mean) - 20;
  std::vector<double> kept;
  for (double p : shortTerm) {
    if (MeterLufs(p) > gate) kept.push_back(MeterLufs(p));
  }
  return MeterPercentile(kept, 0.95) - MeterPercentile(kept, 0.10);
}

double MeterPercentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  // Nearest rank: for 5 values, q 0.95 gives 3.8 + 0.5, cut to index 4, and q 0.10 gives 0.4 +
  // 0.5, cut to 0.
  const size_t at = std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5));
  std::nth_element(values.begin(), values.begin() + long(at), values.end());
  return values[at];
}
