// SPDX-License-Identifier: GPL-3.0-or-later
// 8-bit unsigned mono PCM WAV.
#include <cstring>

#include "tools/modrender/modrender.h"

namespace {
// Builds the whole WAV in memory, header then samples, and returns what FileWrite says.
enum : uint32_t { WAV_HEADER_SIZE = 44 };

// Lowest byte first: 22050 (0x5622) in four bytes is 22 56 00 00.
void PutLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++) at[i] = uint8_t(value >> (8 * i));
}
}  // namespace

bool WavWriteMono8(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate) {
  const uint32_t size = uint32_t(samples.size());
  // RIFF chunks are padded to even length: 5 samples make a 50-byte file, with 42 as the RIFF size
  // and the unpadded 5 as the data size.
  std::vector<uint8_t> file(WAV_HEADER_SIZE + size + (size & 1), 0);
  uint8_t* h = file.data();
  std::memcpy(h, "RIFF", 4);
  PutLittle(h + 4, 36 + size + (size & 1), 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLittle(h + 16, 16, 4);    // format chunk size
  PutLittle(h + 20, 1, 2);     // PCM
  PutLittle(h + 22, 1, 2);     // mono
  PutLittle(h + 24, rate, 4);
  PutLittle(h + 28, rate, 4);  // bytes per second
  PutLittle(h + 32, 1, 2);     // block alignment
  PutLittle(h + 34, 8, 2);     // bits per sample
  std::memcpy(h + 36, "data", 4);
  PutLittle(h + 40, size, 4);
  if (size != 0) std::memcpy(h + WAV_HEADER_SIZE, samples.data(), size);
  return FileWrite(path, file);
}
