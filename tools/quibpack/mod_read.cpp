// SPDX-License-Identifier: GPL-3.0-or-later
// ProTracker module reader: the 1084-byte header, the patterns the song
// plays, and the 31 samples' data (signed 8-bit in the file).
#include <cstring>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Loads the file in one piece, then cuts it up by a running offset: the header, the stored
// patterns, and the samples back to back. The size is checked before each cut. Big16 decodes the
// big-endian sample lengths that move the offset along. A failure sets the error text and returns
// false; one among the samples leaves the module partly filled.
uint32_t Big16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

}  // namespace

bool ModRead(const std::string& path, ModFile* module, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!FileRead(path, &bytes)) return (*error = path + ": cannot be read", false);
  if (bytes.size() < MOD_HEADER_SIZE) {
    return (*error = path + ": " + std::to_string(bytes.size()) + " bytes, shorter than the 1084-byte header", false);
  }
  const uint8_t* tag = &bytes[MOD_HDR_TAG];
  if (std::memcmp(tag, "M.K.", 4) != 0 && std::memcmp(tag, "4CHN", 4) != 0) {
    return (*error = path + ": tag \"" + std::string(reinterpret_cast<const char*>(tag), 4) +
                     "\", expected \"M.K.\" (4 channels)",
            false);
  }
  const uint32_t songLength = bytes[MOD_HDR_SONG_LENGTH];
  if (songLength < 1 || songLength > 128) {
    return (*error = path + ": song length " + std::to_string(songLength) + ", expected 1..128", false);
  }
  uint32_t stored = 0, played = 0;  // patterns in the file, patterns the song reaches
  for (uint32_t p = 0; p < 128; p++) {
    // The +1 turns a pattern number into a count. With song length 2 and positions 0, 2, 5, 0...,
    // played ends at 3 and stored at 6, because positions past the song's end still count as
    // stored.
    const uint32_t pattern = bytes[MOD_HDR_POSITIONS + p] + 1u;
    if (pattern > stored) stored = pattern;
    if (p < songLength && pattern > played) played = pattern;
  }
  if (played > MOD_BANK_PATTERNS) {
    return (*error = path + ": plays " + std::to_string(played) + " patterns, at most " +
                     std::to_string(MOD_BANK_PATTERNS) + " fit",
            false);
  }
  // The samples follow all stored patterns, so the offset must use stored, not played; otherwise
  // unplayed patterns would be read as sample data.
  size_t at = MOD_HEADER_SIZE + size_t(stored) * MOD_PATTERN_BYTES;
  if (bytes.size() < at) {
    return (*error = path + ": file ends inside pattern data (" + std::to_string(stored) + " patterns stored)", false);
  }
  module->header.assign(bytes.begin(), bytes.begin() + MOD_HEADER_SIZE);
  module->patterns.assign(bytes.begin() + MOD_HEADER_SIZE,
                          bytes.begin() + MOD_HEADER_SIZE + size_t(played) * MOD_PATTERN_BYTES);
  for (int i = 0; i < 31; i++) {
    ModSampleInfo& sample = module->samples[i];
    // Lengths are in 16-bit words, hence the doubling: a stored 300 means 600 bytes.
    sample.length = Big16(&bytes[42 + 30 * i]) * 2;
    // at never exceeds the file size here, so the subtraction cannot wrap.
    if (bytes.size() - at < sample.length) {
      return (*error = path + ": file ends inside the data of sample " + std::to_string(i) + " (" +
                       std::to_string(sample.length) + " bytes)",
              false);
    }
    sample.data.assign(bytes.begin() + at, bytes.begin() + at + sample.length);
    at += sample.length;
  }
  return true;
}
