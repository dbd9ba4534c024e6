// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/s404_reference.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Decodes S404 blocks one bit at a time, prices the cheapest possible parse and makes the test
// inputs. The stream is read from the trailer down to offset 16 while the output is filled from
// its end to its start, so a match copies from higher addresses. ReferenceDecrunch checks the
// header, then takes tokens through Reader, whose exhausted flag has to be tested before a value
// is used. ReferenceOptimalBits repeats the token sizes on its own, so a change of format has to
// be made in both.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint32_t Big16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }

// The unread bits of W sit at its top and count says how many are left; position is the address of
// the word loaded last.
struct Reader {
  const std::vector<uint8_t>* block;
  uint32_t word;      // W, 16 bits
  int count;          // C
  uint64_t position;  // read position
  bool exhausted = false;

  // The count drops before the test, so a count of 0 loads the next word and leaves 15 bits after
  // this one.
  int Bit() {
    count--;
    if (count < 0) {
      // The last word to load lies at 16, and below it is the header. Once exhausted, count stays
      // negative and each further call returns 0 again.
      if (position < 18) {
        exhausted = true;
        return 0;
      }
      position -= 2;
      word = Big16(*block, position);
      count = 15;
    }
    const int bit = word >> 15 & 1;
    word = word << 1 & 0xFFFF;
    return bit;
  }
  // Highest bit first; n = 0 gives 0. After running out the value is incomplete.
  uint32_t Bits(int n) {
    uint32_t value = 0;
    for (int i = 0; i < n && !exhausted; i++) value = value << 1 | uint32_t(Bit());
    return value;
  }
};

}  // namespace

ReferenceResult ReferenceDecrunch(const std::vector<uint8_t>& block, uint32_t destSize) {
  ReferenceResult result;
  result.output.assign(destSize, 0);
  result.written.assign(destSize, 0);
  if (block.size() < 16) return result;
  // With 64 bits the sum 12 + packed + 6 cannot wrap, even for a packed length near the 32-bit
  // limit.
  const uint64_t unpacked = Big32(block, 8), packed = Big32(block, 12);
  if (unpacked > destSize || packed < 4 || 12 + packed + 6 > block.size()) return result;
  const int width = int(Big16(block, 12 + packed));
  const int first = int(Big16(block, 16 + packed));
  if (width > 16 || first > 15) return result;
  result.started = true;
  // Reading starts at the trailer's own address, so the first load takes the word just below it.
  Reader r{&block, Big16(block, 14 + packed), first, 12 + packed};
  // Bytes from out up to unpacked are written, those below are not.
  uint64_t out = unpacked;
  auto put = [&](uint8_t byte) {
    out--;
    result.output[out] = byte;
    result.written[out] = 1;
  };
  while (out > 0) {
    if (r.Bit() == 0) {
      const uint8_t byte = uint8_t(r.Bits(8));
      // Tested before put, so the zeros of an exhausted reader never reach the output.
      if (r.exhausted) return result;
      put(byte);
      continue;
    }
    uint64_t length = 0;
    // After the leading 1 the prefixes are 1 for lengths 2 and 3, 01 for 4 to 7, 001 for 8 to 22
    // and 000 for 23 and more.
    if (r.Bit()) {
      length = 2 + r.Bits(1);
    } else if (r.Bit()) {
      length = 4 + r.Bits(2);
    } else if (r.Bit()) {
      const uint32_t x = r.Bits(4);
      if (x == 15) {
        // A run costs 13 + 8 * run bits against 9 for each literal, so 14 bytes take 125 bits and
        // not 126.
        const uint64_t run = 14 + r.Bits(5);
        if (r.exhausted || run > out) return result;
        for (uint64_t i = 0; i < run; i++) {
          const uint8_t byte = uint8_t(r.Bits(8));
          if (r.exhausted) return result;
          put(byte);
        }
        continue;
      }
      length = 8 + x;
    } else {
      length = 23;
      uint32_t group = 0;
      // A group of 255 calls for another: 255, 255, 3 gives 23 + 513 = 536. The loop also ends
      // once the length cannot fit, which is refused below.
      do {
        group = r.Bits(8);
        length += group;
      } while (group == 255 && !r.exhausted && length <= out);
    }
    if (r.exhausted) return result;
    // k is the distance less one.
    uint64_t k = 0;
    if (r.Bit()) {
      k = 544 + r.Bits(width);
    } else if (r.Bit()) {
      k = r.Bits(5);
    } else {
      k = 32 + r.Bits(9);
    }
    // The source must already be written. With unpacked 8 and one byte out, out is 7, and k = 5
    // points at 12, which is refused.
    if (r.exhausted || length > out || out + k >= unpacked) return result;
    // Byte by byte, so a match may overlap its own output: k = 0 repeats the last byte.
    for (uint64_t i = 0; i < length; i++) put(result.output[out + k]);
  }
  result.complete = true;
  // every word loaded: the read position has reached the first stream word
  result.wellFormed = r.position == 16;
  return result;
}

uint64_t ReferenceOptimalBits(const std::vector<uint8_t>& forward) {
  const size_t n = forward.size();
  // Reversed, because the stream produces the last byte first.
  std::vector<uint8_t> data(forward.rbegin(), forward.rend());
  std::vector<uint64_t> cost(n + 1, UINT64_MAX);
  cost[0] = 0;
  auto lengthBits = [](size_t length) -> uint64_t {
    if (length <= 3) return 3;
    if (length <= 7) return 5;
    if (length <= 22) return 8;
    return 4 + 8 * ((length - 23) / 255 + 1);
  };
  // Every token leads to a higher index, so cost[i] is final here; the literal step has already
  // made it finite.
  for (size_t i = 0; i < n; i++) {
    cost[i + 1] = std::min(cost[i + 1], cost[i] + 9);
    for (size_t run = 14; run <= 45 && i + run <= n; run++) cost[i + run] = std::min(cost[i + run], cost[i] + 13 + 8 * run);
    for (size_t d = 1; d <= i && d <= 544 + 16384; d++) {
      // Prefix and offset together: 2 + 5, 2 + 9 or 1 + 14 bits.
      const uint64_t offsetBits = d <= 32 ? 7 : d <= 544 ? 11 : 15;
      // Shorter lengths are priced too, since stopping early can let a cheaper token follow.
      for (size_t length = 1; i + length <= n && data[i + length - 1] == data[i + length - 1 - d]; length++) {
        if (length >= 2) cost[i + length] = std::min(cost[i + length], cost[i] + lengthBits(length) + offsetBits);
      }
    }
  }
  return cost[n];
}

std::vector<uint8_t> RandomBytes(uint32_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  // Taking the low byte directly gives the same bytes with every standard library, which a
  // distribution would not promise.
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

std::vector<uint8_t> TestPicture() {
  std::vector<uint8_t> pixels(160 * 160);
  for (int y = 0; y < 160; y++) {
    for (int x = 0; x < 160; x++) {
      // Later shapes paint over earlier ones, so the order of these tests matters.
      uint8_t v = uint8_t(32 + y / 10);                                     // sky bands
      if ((x - 50) * (x - 50) + (y - 40) * (y - 40) < 300) v = 200;        // sun
      if (y > 110 + (x * 7 % 13)) v = uint8_t(64 + (x / 8 + y / 8) % 4);  // ground tiles
      if (x > 100 && x < 130 && y > 60 && y < 120) v = uint8_t(((x ^ y) & 3) + 90);  // house
      pixels[y * 160 + x] = v;
    }
  }
  return pixels;
}

std::vector<uint8_t> TestRoomMaps(uint32_t rooms) {
  std::vector<uint8_t> maps(832 * rooms, 0);
  std::mt19937 random(rooms);
  for (uint32_t k = 0; k < rooms; k++) {
    uint8_t* map = &maps[832 * k];
    for (int c = 0; c < 32; c++) map[c] = map[25 * 32 + c] = uint8_t(1 + k % 5);  // ceiling and floor
    for (int r = 0; r < 26; r++) map[r * 32] = map[r * 32 + 31] = uint8_t(1 + k % 5);
    for (int p = 0; p < 4; p++) {  // platforms and a ladder
      // The last column is at most 21 + 10 - 1 = 30, so a platform never overwrites the right
      // wall.
      const int row = 5 + int(random() % 18), col = 2 + int(random() % 20), len = 3 + int(random() % 8);
      for (int c = col; c < col + len; c++) map[row * 32 + c] = uint8_t(12 + p);
      for (int r = row; r < 25; r++) map[r * 32 + col] = 237;
    }
  }
  return maps;
}

std::vector<uint8_t> TestRoomRecords(uint32_t rooms) {
  std::vector<uint8_t> records(130 * rooms, 0);
  std::mt19937 random(rooms + 7);
  for (uint32_t k = 0; k < rooms; k++) {
    uint8_t* record = &records[130 * k];
    record[0] = uint8_t(1 + random() % 9);
    record[3] = uint8_t(random() % 5 == 0);
    for (int i = 0; i < 3; i++) {
      uint8_t* item = record + 5 + 5 * i;
      item[0] = uint8_t(17 + random() % 10);
      item[1] = 1;
      item[2] = uint8_t(random() % 32);
      item[3] = uint8_t(4 + random() % 26);
    }
    uint8_t* enemy = record + 105;
    enemy[0] = uint8_t(1 + random() % 15);
    enemy[1] = 1;
    enemy[2] = uint8_t(random() % 30);
    enemy[3] = uint8_t(10 + random() % 10);
  }
  return records;
}

std::vector<uint8_t> CorpusText() {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(QUIB_SOURCE_DIR "/tests/data/alice.txt", "rb");
  if (file == nullptr) return bytes;
  // An int keeps EOF apart from a byte of 0xFF.
  int c = 0;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
  std::fclose(file);
  return bytes;
}
