// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/audio/sound_fixture.h"

#include <cstring>
#include <set>
#include <utility>

namespace {
// Builds ProTracker modules in memory and plays them offline, counting output samples as it goes.
// Header() and PatternData() produce the bytes that FileBytes() joins with signed sample data and
// that Resources() crunches into pack entries. On the fixture side Open() comes first, since it
// opens the host and zeroes both counters. Every mixing method then advances mixed_, but only
// MixToNextRow() moves rowAt_.
void PutBig16(std::vector<uint8_t>* out, size_t at, uint32_t value) {
  (*out)[at] = uint8_t(value >> 8);
  (*out)[at + 1] = uint8_t(value);
}
}  // namespace

// Patterns up to the one named are added, zero-filled, on demand. All four bytes are written, so a
// second call for the same cell replaces the first.
void TestModule::Cell(int pattern, int row, int track, int sample, int period, int effect, int param) {
  while (int(patterns.size()) <= pattern) {
    patterns.emplace_back();
    patterns.back().fill(0);
  }
  uint8_t* cell = &patterns[pattern][(row * MOD_TRACKS + track) * 4];
  // The sample number is split over two bytes: sample 17, period 428 (0x1AC), effect 0xC, param
  // 0x30 gives 11 AC 1C 30.
  cell[0] = uint8_t((sample & 0xF0) | ((period >> 8) & 0x0F));
  cell[1] = uint8_t(period);
  cell[2] = uint8_t(((sample & 0x0F) << 4) | (effect & 0x0F));
  cell[3] = uint8_t(param);
}

std::vector<uint8_t> TestModule::Header() const {
  std::vector<uint8_t> h(MOD_HEADER_SIZE, 0);
  std::memcpy(h.data(), "test module", 11);
  for (size_t i = 0; i < samples.size() && i < 31; i++) {
    const TestSample& s = samples[i];
    const size_t at = 20 + 30 * i;
    const uint32_t length = s.headerLength != 0 ? s.headerLength : uint32_t(s.data.size());
    // The header counts lengths and loop points in 16-bit words, so 2000 bytes are written as
    // 1000.
    PutBig16(&h, at + 22, length / 2);
    h[at + 24] = s.finetune;
    h[at + 25] = s.volume;
    PutBig16(&h, at + 26, s.loopStart / 2);
    // One-shot samples get a loop length of one word, not zero.
    PutBig16(&h, at + 28, s.loopLength > 2 ? s.loopLength / 2 : 1);
  }
  h[950] = uint8_t(positions.size());
  h[951] = 0;
  for (size_t p = 0; p < positions.size() && p < 128; p++) h[952 + p] = positions[p];
  std::memcpy(&h[1080], "M.K.", 4);
  return h;
}

std::vector<uint8_t> TestModule::PatternData() const {
  std::vector<uint8_t> out;
  for (const auto& p : patterns) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> TestModule::FileBytes() const {
  std::vector<uint8_t> out = Header();
  std::vector<uint8_t> data = PatternData();
  out.insert(out.end(), data.begin(), data.end());
  for (const TestSample& s : samples) {
    const uint32_t length = s.headerLength != 0 ? s.headerLength : uint32_t(s.data.size());
    // Subtracting 128 turns unsigned bytes into signed ones: 238 becomes 110 and 128 becomes 0. A
    // headerLength beyond the data is padded with zeros, a shorter one cuts the data.
    for (uint32_t j = 0; j < length; j++) out.push_back(uint8_t((j < s.data.size() ? s.data[j] : 128) - 128));
  }
  return out;
}

std::vector<PackEntry> TestModule::Resources(ResourceId header) const {
  std::vector<PackEntry> out;
  std::vector<uint8_t> h = Header();
  std::vector<uint8_t> p = PatternData();
  out.push_back(PackEntry{header, S404Crunch(h.data(), uint32_t(h.size()))});
  out.push_back(PackEntry{ResourceId(header + MOD_PATTERN_OFFSET), S404Crunch(p.data(), uint32_t(p.size()))});
  for (size_t i = 0; i < samples.size(); i++) {
    // An empty sample gets no entry, but the later ones keep their ids because the id comes from
    // i.
    if (!samples[i].data.empty()) out.push_back(PackEntry{ResourceId(MOD_SAMPLE_BASE + i), samples[i].data});
  }
  return out;
}

std::vector<uint8_t> BurstSample(uint32_t count, int amplitude) {
  std::vector<uint8_t> out(count);
  // Two samples up, two down: amplitude 110 gives 238, 238, 18, 18.
  for (uint32_t i = 0; i < count; i++) out[i] = uint8_t(128 + ((i / 2) % 2 == 0 ? amplitude : -amplitude));
  return out;
}

void SoundTest::Open(const std::vector<PackEntry>& resources) {
  ASSERT_TRUE(RenderHostOpen(&host_, resources));
  mixed_ = 0;
  rowAt_ = 0;
}

std::vector<uint8_t> SoundTest::Mix(uint32_t count) {
  std::vector<uint8_t> out(count);
  RenderMix(out.data(), count);
  mixed_ += count;
  return out;
}

uint32_t SoundTest::MixToNextRow() {
  uint8_t byte = 0;
  // the row step runs before the sample at which the counter reaches its
  // limit; no tick step changes the limit
  if (Rec()->musicRunning == 1 && Rec()->rowCounter < Rec()->samplesPerRow) {
    std::vector<uint8_t> run(Rec()->samplesPerRow - Rec()->rowCounter);
    RenderMix(run.data(), uint32_t(run.size()));
    mixed_ += run.size();
  }
  // Taken before the last sample is mixed, so this is the index of the sample at which the row
  // step runs.
  const uint64_t at = mixed_;
  RenderMix(&byte, 1);
  mixed_++;
  const uint32_t since = uint32_t(at - rowAt_);
  rowAt_ = at;
  return since;
}

std::vector<uint8_t> SoundTest::MixOnePass() {
  constexpr int kRowLimit = 20000;  // a song that has not come round by then never does
  std::vector<uint8_t> out;
  std::set<std::pair<int, int>> read;
  const SoundRecord* s = Rec();
  for (int rows = 0; rows < kRowLimit && s->musicRunning == 1;) {
    const std::pair<int, int> next{s->position, s->row};
    // During a pattern delay the same position and row may be seen again, so they are neither
    // recorded nor taken for a repeat.
    const bool reading = s->patternDelay == 0;
    // the row step runs as the sample at which the row counter reaches its limit is mixed
    const uint32_t toRow = s->samplesPerRow > s->rowCounter ? s->samplesPerRow - s->rowCounter : 0;
    if (reading && read.count(next) != 0) {
      // up to the repeated row's step, without it
      const size_t from = out.size();
      out.resize(from + toRow);
      RenderMix(out.data() + from, toRow);
      break;
    }
    const size_t from = out.size();
    // The extra sample makes the row step run, so the next turn sees the position and row that
    // follow.
    out.resize(from + toRow + 1);
    RenderMix(out.data() + from, toRow + 1);
    if (!reading) continue;
    read.insert(next);
    rows++;
  }
  // RenderMix was called directly here, so the bytes are counted in one go.
  mixed_ += out.size();
  return out;
}
