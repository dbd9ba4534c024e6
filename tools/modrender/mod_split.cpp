// SPDX-License-Identifier: GPL-3.0-or-later
// A ProTracker module as the game's resources.
#include "tools/modrender/modrender.h"

// Turns a parsed module into pack entries: header and patterns crunched, then a plain bank entry
// for each sample with data.
std::vector<PackEntry> RenderSplitModule(const ModFile& module, ResourceId header) {
  std::vector<PackEntry> out;
  out.push_back(PackEntry{header, S404Crunch(module.header.data(), uint32_t(module.header.size()))});
  out.push_back(PackEntry{ResourceId(header + 10), S404Crunch(module.patterns.data(), uint32_t(module.patterns.size()))});
  for (int i = 0; i < 31; i++) {
    const ModSampleInfo& sample = module.samples[i];
    // The number follows the slot, not the output order, so empty samples leave gaps.
    if (sample.data.empty()) continue;
    PackEntry bank{ResourceId(5000 + i), std::vector<uint8_t>(sample.data.size())};
    // -128 becomes 0, 0 becomes 128.
    for (size_t j = 0; j < sample.data.size(); j++) bank.bytes[j] = uint8_t(sample.data[j] + 128);  // signed -> unsigned
    out.push_back(std::move(bank));
  }
  return out;
}
