// S404Decrunch: one backward pass from the end of the output to its start,
// reading the bit stream from the top of the block down.
#include <cstring>

#include "game/formats/formats.h"

namespace {

uint32_t ReadBig32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t ReadBig16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The bit stream, buffered 64 bits at a time. bits holds count unread bits
// at its top; next is the offset just above the next word to load (the read
// position), which never goes below the first stream word at offset 16.
struct BitReader {
  const uint8_t* block;
  uint32_t next;
  uint64_t bits;
  int count;
};

void Refill(BitReader* r) {
  while (r->count <= 48 && r->next >= S404_HEADER_SIZE + 2) {
    r->next -= 2;
    r->bits |= uint64_t(ReadBig16(r->block + r->next)) << (48 - r->count);
    r->count += 16;
  }
}

// Takes n bits (0..16), most significant first; false when the stream is exhausted.
inline bool Take(BitReader* r, int n, uint32_t* value) {
  if (r->count < n) {
    Refill(r);
    if (r->count < n) return false;
  }
  *value = n == 0 ? 0 : uint32_t(r->bits >> (64 - n));
  r->bits <<= n;
  r->count -= n;
  return true;
}

// Length of the match a token announces; 0 for a literal run (runLength set)
// and -1 when the stream ends inside the token. out is the room left below.
long ReadMatchLength(BitReader* r, uint32_t out, uint32_t* runLength) {
  uint32_t bit = 0, x = 0;
  if (!Take(r, 1, &bit)) return -1;
  if (bit) {  // 1 1 x
    if (!Take(r, 1, &x)) return -1;
    return 2 + long(x);
  }
  if (!Take(r, 1, &bit)) return -1;
  if (bit) {  // 1 0 1 xx
    if (!Take(r, 2, &x)) return -1;
    return 4 + long(x);
  }
  if (!Take(r, 1, &bit)) return -1;
  if (bit) {  // 1 0 0 1 xxxx, with 1111 escaping to a literal run
    if (!Take(r, 4, &x)) return -1;
    if (x < 15) return 8 + long(x);
    if (!Take(r, 5, &x)) return -1;
    *runLength = 14 + x;
    return 0;
  }
  long length = 23;  // 1 0 0 0, then 8-bit groups while they are 255
  do {
    if (!Take(r, 8, &x)) return -1;
    length += long(x);
    if (length > long(out)) return -1;  // cannot fit; also bounds a stream of 255s
  } while (x == 255);
  return length;
}

// Offset k of a match: the source of its first byte lies k bytes above it.
bool ReadOffset(BitReader* r, int longWidth, uint32_t* offset) {
  uint32_t bit = 0, v = 0;
  if (!Take(r, 1, &bit)) return false;
  if (bit) {
    if (!Take(r, longWidth, &v)) return false;
    *offset = 544 + v;
    return true;
  }
  if (!Take(r, 1, &bit)) return false;
  if (bit) {
    if (!Take(r, 5, &v)) return false;
    *offset = v;
    return true;
  }
  if (!Take(r, 9, &v)) return false;
  *offset = 32 + v;
  return true;
}

// Copies length bytes downwards from out - 1, each from distance bytes above.
inline void CopyMatch(uint8_t* dest, uint32_t out, uint32_t length, uint32_t distance) {
  uint8_t* to = dest + out - length;
  if (distance >= length) {
    std::memcpy(to, to + distance, length);
    return;
  }
  for (uint32_t i = length; i-- > 0;) to[i] = to[i + distance];
}

}  // namespace

uint32_t S404UnpackedSize(const void* block, uint32_t blockSize) {
  if (block == nullptr || blockSize < S404_HEADER_SIZE) return 0;
  return ReadBig32(static_cast<const uint8_t*>(block) + 8);
}

S404Status S404DecrunchStatus(const void* blockIn, uint32_t blockSize, void* destIn, uint32_t destSize) {
  const uint8_t* block = static_cast<const uint8_t*>(blockIn);
  uint8_t* dest = static_cast<uint8_t*>(destIn);
  if (block == nullptr || blockSize < S404_HEADER_SIZE) return S404_BROKEN;
  const uint32_t unpacked = ReadBig32(block + 8);
  const uint32_t packed = ReadBig32(block + 12);
  if (unpacked > destSize || (dest == nullptr && unpacked > 0) || packed < 4) return S404_BROKEN;
  if (packed > blockSize || blockSize - packed < 12 + S404_TRAILER_SIZE) return S404_BROKEN;
  const uint8_t* trailer = block + 12 + packed;
  const int longWidth = ReadBig16(trailer);
  const int firstCount = ReadBig16(trailer + 4);
  if (longWidth > 16 || firstCount > 15) return S404_BROKEN;

  BitReader r{block, 12 + packed, 0, firstCount};
  if (firstCount > 0) r.bits = uint64_t(ReadBig16(trailer + 2) >> (16 - firstCount)) << (64 - firstCount);

  uint32_t out = unpacked;
  while (out > 0) {
    uint32_t bit = 0;
    if (!Take(&r, 1, &bit)) return S404_BROKEN;
    if (bit == 0) {
      uint32_t byte = 0;
      if (!Take(&r, 8, &byte)) return S404_BROKEN;
      dest[--out] = uint8_t(byte);
      continue;
    }
    uint32_t run = 0;
    const long length = ReadMatchLength(&r, out, &run);
    if (length < 0) return S404_BROKEN;
    if (length == 0) {
      if (run > out) return S404_BROKEN;
      for (uint32_t i = 0; i < run; i++) {
        uint32_t byte = 0;
        if (!Take(&r, 8, &byte)) return S404_BROKEN;
        dest[--out] = uint8_t(byte);
      }
      continue;
    }
    uint32_t offset = 0;
    if (!ReadOffset(&r, longWidth, &offset)) return S404_BROKEN;
    if (uint32_t(length) > out || offset >= unpacked - out) return S404_BROKEN;
    CopyMatch(dest, out, uint32_t(length), offset + 1);
    out -= uint32_t(length);
  }
  const uint32_t unread = uint32_t(r.count) + 8 * (r.next - S404_HEADER_SIZE);
  return unread < 16 ? S404_EXACT : S404_SPARE_WORDS;
}

bool S404Decrunch(const void* block, uint32_t blockSize, void* dest, uint32_t destSize) {
  return S404DecrunchStatus(block, blockSize, dest, destSize) == S404_EXACT;
}
