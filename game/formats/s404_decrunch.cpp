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

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "RefillWords reads the stream as a little-endian load");

// Refill in one load: the four words below next at most (stream words are
// big-endian, the nearest to next first), as many as fit and as are left.
// The load may reach into the header, whose bytes are never taken.
inline void RefillWords(BitReader* r) {
  if (r->count > 48 || r->next < 8) return Refill(r);
  uint64_t raw;
  std::memcpy(&raw, r->block + r->next - 8, sizeof raw);
  const uint64_t words = ((raw >> 8) & 0x00FF00FF00FF00FFull) | ((raw & 0x00FF00FF00FF00FFull) << 8);
  uint32_t take = uint32_t(64 - r->count) >> 4;
  const uint32_t left = (r->next - S404_HEADER_SIZE) >> 1;
  if (take > left) take = left;
  if (take == 0) return;
  r->bits |= (words >> (64 - 16 * take)) << (64 - 16 * take - uint32_t(r->count));
  r->next -= 2 * take;
  r->count += int(16 * take);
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

// Moves n bytes (n <= 2 * width) as two possibly overlapping moves of width
// bytes, each read whole before it is written.
template <typename Word>
inline void MoveTwo(uint8_t* to, const uint8_t* from, uint32_t n) {
  Word first, last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + n - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + n - sizeof last, &last, sizeof last);
}

// Copies length bytes (2 or more) downwards from out - 1, each from distance
// bytes above. Every byte read lies in what is already written.
inline void CopyMatch(uint8_t* dest, uint32_t out, uint32_t length, uint32_t distance) {
  uint8_t* to = dest + out - length;
  const uint8_t* from = to + distance;
  if (distance >= length) {  // source and destination apart
    if (length >= 16) std::memcpy(to, from, length);
    else if (length >= 8) MoveTwo<uint64_t>(to, from, length);
    else if (length >= 4) MoveTwo<uint32_t>(to, from, length);
    else MoveTwo<uint16_t>(to, from, length);
    return;
  }
  if (distance == 1) {  // the byte just above, repeated
    std::memset(to, to[length], length);
    return;
  }
  for (uint32_t i = length; i-- > 0;) to[i] = to[i + distance];
}

// A match's length from the top 8 bits of a token that starts with 1: the
// bits its length code takes (the first 1 with them) and the length; a length of 0 marks the two
// codes that go on past 8 bits (the literal-run escape 1001 1111 and the
// long form 1000).
struct LengthCode {
  uint8_t bits;
  uint8_t length;
};
constexpr LengthCode LengthOf(uint32_t top) {
  if ((top & 0x40) != 0) return {3, uint8_t(2 + ((top >> 5) & 1))};           // 1 1 x
  if ((top & 0x20) != 0) return {5, uint8_t(4 + ((top >> 3) & 3))};           // 1 0 1 xx
  if ((top & 0x10) != 0 && (top & 0x0F) != 0x0F) return {8, uint8_t(8 + (top & 0x0F))};  // 1 0 0 1 xxxx
  return {0, 0};
}
struct LengthTable {
  LengthCode code[256];
  constexpr LengthTable() : code() {
    for (uint32_t top = 0; top < 256; top++) code[top] = LengthOf(top);
  }
};
constexpr LengthTable kLengths;

// Bits left in the stream: the buffer's and the words still below it.
inline uint32_t BitsLeft(const BitReader& r) { return uint32_t(r.count) + 8 * (r.next - S404_HEADER_SIZE); }

enum : uint32_t { S404_FAST_BITS = 64 };  // a token that starts with this many bits left cannot run out

// One token of a match whose first bit (1) is taken, by the plain readers.
// The new out; -1 when the block is broken.
long SlowMatch(BitReader* r, uint8_t* dest, uint32_t out, uint32_t unpacked, int longWidth) {
  uint32_t run = 0;
  const long length = ReadMatchLength(r, out, &run);
  if (length < 0) return -1;
  if (length == 0) {
    if (run > out) return -1;
    for (uint32_t i = 0; i < run; i++) {
      uint32_t byte = 0;
      if (!Take(r, 8, &byte)) return -1;
      dest[--out] = uint8_t(byte);
    }
    return long(out);
  }
  uint32_t offset = 0;
  if (!ReadOffset(r, longWidth, &offset)) return -1;
  if (uint32_t(length) > out || offset >= unpacked - out) return -1;
  CopyMatch(dest, out, uint32_t(length), offset + 1);
  return long(out - uint32_t(length));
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

  // Offsets by their first two bits: 1x long, 01 short, 00 middle.
  const uint8_t offsetBits[4] = {9, 5, uint8_t(longWidth), uint8_t(longWidth)};
  const uint8_t offsetPrefix[4] = {2, 2, 1, 1};
  const uint16_t offsetBase[4] = {32, 0, 544, 544};

  uint32_t out = unpacked;
  while (out > 0) {
    if (BitsLeft(r) < S404_FAST_BITS) {  // near the stream's end: every take checked
      uint32_t bit = 0;
      if (!Take(&r, 1, &bit)) return S404_BROKEN;
      if (bit == 0) {
        uint32_t byte = 0;
        if (!Take(&r, 8, &byte)) return S404_BROKEN;
        dest[--out] = uint8_t(byte);
        continue;
      }
      const long left = SlowMatch(&r, dest, out, unpacked, longWidth);
      if (left < 0) return S404_BROKEN;
      out = uint32_t(left);
      continue;
    }
    // at least 49 bits in the buffer: a literal, or a short length and any offset
    RefillWords(&r);
    const uint64_t bits = r.bits;
    if ((bits >> 63) == 0) {
      dest[--out] = uint8_t(bits >> 55);
      r.bits <<= 9;
      r.count -= 9;
      continue;
    }
    const LengthCode code = kLengths.code[bits >> 56];
    if (code.bits == 0) {  // the escape or the long form: the plain readers from the second bit on
      r.bits <<= 1;
      r.count -= 1;
      const long left = SlowMatch(&r, dest, out, unpacked, longWidth);
      if (left < 0) return S404_BROKEN;
      out = uint32_t(left);
      continue;
    }
    const uint64_t rest = bits << code.bits;
    const uint32_t kind = uint32_t(rest >> 62);
    const uint32_t width = offsetBits[kind], used = code.bits + offsetPrefix[kind] + width;
    const uint32_t offset = offsetBase[kind] + (width == 0 ? 0 : uint32_t((rest << offsetPrefix[kind]) >> (64 - width)));
    r.bits = used < 64 ? bits << used : 0;
    r.count -= int(used);
    const uint32_t length = code.length;
    if (length > out || offset >= unpacked - out) return S404_BROKEN;
    CopyMatch(dest, out, length, offset + 1);
    out -= length;
  }
  const uint32_t unread = uint32_t(r.count) + 8 * (r.next - S404_HEADER_SIZE);
  return unread < 16 ? S404_EXACT : S404_SPARE_WORDS;
}

bool S404Decrunch(const void* block, uint32_t blockSize, void* dest, uint32_t destSize) {
  return S404DecrunchStatus(block, blockSize, dest, destSize) == S404_EXACT;
}
