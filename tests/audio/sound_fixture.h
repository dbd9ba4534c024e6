// SPDX-License-Identifier: GPL-3.0-or-later
// Test modules built cell by cell, and a fixture that runs the game's sound
// offline (no platform, no device) over resources the test supplies.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/sound/sound.h"
#include "tools/modrender/modrender.h"

struct TestSample {
  std::vector<uint8_t> data;   // 8-bit unsigned, as the sample bank holds it
  uint16_t loopStart = 0;      // bytes
  uint16_t loopLength = 0;     // bytes; 0 or 2: one-shot
  uint8_t finetune = 0;        // the header byte
  uint8_t volume = 64;
  uint32_t headerLength = 0;   // bytes named in the header; 0: data.size()
};

// A four-track ProTracker module.
struct TestModule {
  std::vector<TestSample> samples;          // sample i is number i + 1 in the cells
  std::vector<uint8_t> positions{0};        // pattern per position
  std::vector<std::array<uint8_t, MOD_PATTERN_BYTES>> patterns;

  // sample: 1..31, 0 for none; effect and param as in the cell
  void Cell(int pattern, int row, int track, int sample, int period, int effect = 0, int param = 0);
  std::vector<uint8_t> Header() const;      // 1084 bytes
  std::vector<uint8_t> PatternData() const; // every pattern, 1024 bytes each
  std::vector<uint8_t> FileBytes() const;   // a .mod file (signed samples)
  // Crunched header at header, crunched patterns at header + 10, the bank at 5000 + i.
  std::vector<PackEntry> Resources(ResourceId header) const;
};

// A loud one-shot burst: count bytes alternating around 128 by amplitude.
std::vector<uint8_t> BurstSample(uint32_t count, int amplitude);

class SoundTest : public ::testing::Test {
 protected:
  void TearDown() override { RenderHostClose(&host_); }
  // Opens the host over resources (ModInit and SfxLoadAll have run).
  void Open(const std::vector<PackEntry>& resources = {});
  SoundRecord* Rec() { return ModRecord(); }
  std::vector<uint8_t> Mix(uint32_t count);  // the next count output bytes
  // Runs the mixer one sample at a time until the next row step has run;
  // the samples from the last row step (or the start) to this one.
  uint32_t MixToNextRow();
  // Plays the loaded, started song from where it is until it comes round to
  // a row it read before (its start, after its last position); every byte.
  std::vector<uint8_t> MixOnePass();

  RenderHost host_;
  uint64_t mixed_ = 0;   // output samples since Open
  uint64_t rowAt_ = 0;   // the sample at which the last row step ran
};

// Output samples up to and with the one at which the replay's next step
// runs: a row step when *rowStep, else a tick step.
inline uint32_t SamplesToNextStep(const SoundRecord* s, bool* rowStep) {
  const uint32_t toTick = s->samplesPerTick > s->tickCounter ? s->samplesPerTick - s->tickCounter : 0;
  const uint32_t toRow = s->samplesPerRow > s->rowCounter ? s->samplesPerRow - s->rowCounter : 0;
  *rowStep = toRow <= toTick;
  return (*rowStep ? toRow : toTick) + 1;
}

inline constexpr ResourceId kSong = 5100;
