// SPDX-License-Identifier: GPL-3.0-or-later
// WAV reader for 8-bit unsigned mono PCM: the RIFF chunks "fmt " and "data";
// any other chunk is skipped.
#include <cstring>

#include "tools/quibpack/quibpack.h"

namespace {

// Widening each byte before the shift keeps a top byte of 128 or more out of int's sign bit. Bytes
// 44 AC 00 00 (hex) give 44100.
uint32_t Little32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Little16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// On failure sound may already hold a rate or samples from chunks read before the error.
bool WavRead(const std::string& path, WavSound* sound, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!FileRead(path, &bytes)) return (*error = path + ": cannot be read", false);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
    return (*error = path + ": not a RIFF WAVE file", false);
  }
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = &bytes[at];
    const uint32_t length = Little32(chunk + 4);
    // The loop condition guarantees at + 8 fits, so this subtraction cannot wrap.
    if (length > bytes.size() - at - 8) return (*error = path + ": chunk runs past the end of the file", false);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return (*error = path + ": fmt chunk too short", false);
      // Offsets count from the chunk's 8-byte header; bits ends at chunk + 24, hence the minimum
      // length of 16.
      const uint16_t format = Little16(chunk + 8), channels = Little16(chunk + 10), bits = Little16(chunk + 22);
      if (format != 1 || channels != 1 || bits != 8) {
        return (*error = path + ": format " + std::to_string(format) + ", " + std::to_string(channels) +
                         " channel(s), " + std::to_string(bits) + " bits; expected PCM (1), 1 channel, 8 bits",
                false);
      }
      sound->rate = Little32(chunk + 12);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      sound->samples.assign(chunk + 8, chunk + 8 + length);
      haveData = true;
    }
    // Chunks are padded to even length: a length of 5 advances 14 bytes. A missing final pad byte
    // just ends the loop.
    at += 8 + length + (length & 1);
  }
  // Checked after the walk, so the two chunks may come in either order.
  if (!haveFormat || !haveData) return (*error = path + ": no fmt or no data chunk", false);
  return true;
}
