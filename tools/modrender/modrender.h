// SPDX-License-Identifier: GPL-3.0-or-later
// quib-render-mod: renders a song through the game's own ModLoad / ModMix
// into an 8-bit mono 22,050 Hz WAV, from a resource pack or from a plain
// ProTracker module split the way the asset compiler splits it. The
// offline host here also serves the audio tests and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/api.h"
#include "tools/quibpack/quibpack.h"

enum : uint32_t {
  RENDER_RATE = 22050,        // Hz, the game's mix rate
  RENDER_DEFAULT_HEADER = 5100,
};

// A module as resources: the crunched header at header, the crunched
// patterns at header + 10, and its own samples (made unsigned) as the sample
// bank 5000 + i.
std::vector<PackEntry> RenderSplitModule(const ModFile& module, ResourceId header);

// The game's sound without a backend or an audio device: tracked memory, a
// zeroed game record, the given resources in place of the built-in pack
// (none: the built-in pack), empty data directories, then ModInit (2, 0) and
// SfxLoadAll. The host starts the engine's memory itself unless the caller
// has started the engine, memory included. One host at a time.
struct RenderHost {
  std::vector<uint8_t> pack;  // the pack served; empty for the built-in one
  bool ownsEngine = false;    // the host started the engine's memory
  std::string scratch;        // empty folder standing in for the data directories
  bool open = false;
};
bool RenderHostOpen(RenderHost* host, const std::vector<PackEntry>& resources);  // false when memory is short
void RenderHostClose(RenderHost* host);  // frees the module, the effects and everything the host made

// Something to start while rendering: effect id 0..31, or a sample of its own.
struct RenderCue {
  uint32_t at = 0;               // output sample at which it starts
  int effect = -1;               // SfxPlay id; -1 plays sample below
  std::vector<uint8_t> sample;   // 8-bit unsigned
  uint16_t rate = 8000;          // Hz, for sample
};

// Loads and plays header, then mixes count samples with the cues fired at
// their positions. An open host is needed.
std::vector<uint8_t> RenderSong(ResourceId header, uint32_t count, std::vector<RenderCue> cues);
// More samples of what is loaded, going on where the last render stopped.
void RenderMix(uint8_t* out, uint32_t count);

bool WavWriteMono8(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate);
