// SPDX-License-Identifier: GPL-3.0-or-later
// S404Decrunch: one backward pass from the end of the output to its start,
// reading the bit stream from the top of the block down.
//
// Most tokens go through the fast loop: the bit buffer is refilled with one
// load and no branch, one table look-up on its top bits gives the whole token
// (a literal, or a match of up to 16 bytes with its offset), and it is written
// with two 8-byte stores and no branch. Longer and overlapping matches take a
// second branch there. Near the ends of the stream and of the output, and for
// literal runs and the longest lengths, the plain readers take every bit with
// its exhaustion check, so that status and written bytes are those of the
// plain reading. Every byte read from the output has been written before.
#include <cstring>

#include "game/formats/formats.h"

namespace {

uint32_t ReadBig32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t ReadBig16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the fast loop reads stream and output as little-endian words");

enum : uint32_t {
  S404_FAST_STREAM = S404_HEADER_SIZE + 8,  // the lowest read position of the fast loop's 8-byte loads
  S404_FAST_COPY = 16,                      // the longest match the branch-free step writes
  S404_FAST_OUT = 16,                       // the fast loop runs while this much room is left below
  S404_FAST_ABOVE = 16,                     // ... and this much output is written above
  S404_FAST_BITS = 32,                      // at least the bits a branch-free token takes
  S404_TOKEN_BITS = 10,                     // the bits one table entry decodes
};

// ---------------------------------------------------------------------------
// The plain readers

// The bit stream, buffered 64 bits at a time. bits holds count unread bits
// (at most 63) at its top; below them it holds zeros or the stream's next
// bits. next is the offset just above the next word to load (the read
// position), which never goes below the first stream word at offset 16.
struct BitReader {
  const uint8_t* block;
  uint32_t next;
  uint64_t bits;
  uint32_t count;
};

void Refill(BitReader* r) {
  while (r->count < 48 && r->next >= S404_HEADER_SIZE + 2) {
    r->next -= 2;
    r->bits |= uint64_t(ReadBig16(r->block + r->next)) << (48 - r->count);
    r->count += 16;
  }
}

// Takes n bits (0..16), most significant first; false when the stream is exhausted.
inline bool Take(BitReader* r, uint32_t n, uint32_t* value) {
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
bool ReadOffset(BitReader* r, uint32_t longWidth, uint32_t* offset) {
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

// Moves 8 or 16 bytes, read whole before they are written.
inline void Move8(uint8_t* to, const uint8_t* from) { Store64(to, Load64(from)); }
inline void Move16(uint8_t* to, const uint8_t* from) {
  uint8_t bytes[16];
  std::memcpy(bytes, from, sizeof bytes);
  std::memcpy(to, bytes, sizeof bytes);
}

// The smallest multiple of each distance below 8 that is at least 8.
constexpr uint8_t kStride[8] = {0, 8, 8, 9, 8, 10, 12, 14};

// Copies length bytes (1 or more) downwards from dest[out - 1], each from
// distance bytes above, as if byte by byte. Every byte read lies in what is
// already written: a short distance first repeats a byte at a time until the
// run above is a whole stride of at least 8 bytes, which the word moves then
// take as their distance. Words go from the top down, the last one flush
// with the bottom.
void CopyMatch(uint8_t* dest, uint32_t out, uint32_t length, uint32_t distance) {
  uint8_t* end = dest + out;
  uint8_t* const low = end - length;
  if (distance == 1) {  // the byte just above, repeated
    std::memset(low, *end, length);
    return;
  }
  if (distance < 8) {
    const uint32_t stride = kStride[distance];
    uint8_t* const stop = length > stride ? end - stride : low;
    while (end > stop) {
      end--;
      *end = end[distance];
    }
    distance = stride;
  }
  if (end - low < 8) {
    while (end > low) {
      end--;
      *end = end[distance];
    }
    return;
  }
  if (distance >= 16 && end - low >= 16) {
    while (end - low > 16) {
      end -= 16;
      Move16(end, end + distance);
    }
    Move16(low, low + distance);
    return;
  }
  while (end - low > 8) {
    end -= 8;
    Move8(end, end + distance);
  }
  Move8(low, low + distance);
}

// One token of a match whose first bit (1) is taken, by the plain readers.
// The new out; -1 when the block is broken.
[[gnu::noinline]] long SlowMatch(BitReader* r, uint8_t* dest, uint32_t out, uint32_t unpacked, uint32_t longWidth) {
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

// One token by the plain readers; the new out, -1 when the block is broken.
[[gnu::noinline]] long SlowToken(BitReader* r, uint8_t* dest, uint32_t out, uint32_t unpacked, uint32_t longWidth) {
  uint32_t bit = 0;
  if (!Take(r, 1, &bit)) return -1;
  if (bit) return SlowMatch(r, dest, out, unpacked, longWidth);
  uint32_t byte = 0;
  if (!Take(r, 8, &byte)) return -1;
  dest[--out] = uint8_t(byte);
  return long(out);
}

// ---------------------------------------------------------------------------
// The fast loop

// A token from the top S404_TOKEN_BITS bits of the buffer. Its value is the
// valueMask bits that end `used` bits from the top: a literal's byte, a
// match's offset bits. A literal is written as a match of length 1 from
// distance 1 whose source byte is replaced by its value (literal 0xFF). The
// length is 0 for the tokens that go on past the table (the literal-run
// escape 1001 1111 and the long form 1000), whose used is 1 so that taking
// their value stays defined.
struct TokenCode {
  uint8_t used;
  uint8_t length;
  uint8_t top;      // the bytes of its top word: the length, at most 8
  uint8_t literal;  // 0xFF for a literal, else 0
  uint16_t valueMask;
  uint16_t distanceBase;  // the distance from a written byte to its source, less the offset bits
};

// The offset classes by the two bits after a length code: 1x long, 01
// short, 00 middle; the bits of the prefix and of the value, and the
// distance of value 0.
struct OffsetClasses {
  uint8_t prefix[4];
  uint8_t width[4];
  uint16_t distanceBase[4];
};
constexpr OffsetClasses OffsetClassesFor(uint32_t longWidth) {
  const uint8_t w = uint8_t(longWidth);
  return {{2, 2, 1, 1}, {9, 5, w, w}, {33, 1, 545, 545}};
}

// A match whose length code ends at bit `at` from the top (the first is 0).
constexpr TokenCode MatchCode(uint32_t top, uint32_t at, uint32_t length, uint32_t longWidth) {
  const OffsetClasses classes = OffsetClassesFor(longWidth);
  const uint32_t kind = (top >> (S404_TOKEN_BITS - 3 - at)) & 3, width = classes.width[kind];
  return {uint8_t(at + 1 + classes.prefix[kind] + width), uint8_t(length), uint8_t(length < 8 ? length : 8), 0,
          uint16_t((1u << width) - 1), classes.distanceBase[kind]};
}

constexpr TokenCode TokenOf(uint32_t top, uint32_t longWidth) {
  if ((top & 0x200) == 0) return {9, 1, 1, 0xFF, 0xFF, 1};                              // 0, a literal byte
  if ((top & 0x100) != 0) return MatchCode(top, 2, 2 + ((top >> 7) & 1), longWidth);  // 1 1 x
  if ((top & 0x080) != 0) return MatchCode(top, 4, 4 + ((top >> 5) & 3), longWidth);  // 1 0 1 xx
  const uint32_t x = (top >> 2) & 0x0F;
  if ((top & 0x040) != 0 && x != 0x0F) return MatchCode(top, 7, 8 + x, longWidth);    // 1 0 0 1 xxxx
  return {1, 0, 0, 0, 0, 0};
}

struct TokenTable {
  TokenCode code[1u << S404_TOKEN_BITS];
  OffsetClasses classes;
  constexpr explicit TokenTable(uint32_t longWidth) : code(), classes(OffsetClassesFor(longWidth)) {
    for (uint32_t top = 0; top < (1u << S404_TOKEN_BITS); top++) code[top] = TokenOf(top, longWidth);
  }
};
constexpr TokenTable kTokens(S404_LONG_OFFSET_WIDTH);

// The bytes of a source word a token of each length keeps: none for a literal.
struct KeepTable {
  uint64_t mask[S404_FAST_COPY + 1];
  constexpr KeepTable() : mask() {
    for (uint32_t length = 2; length <= S404_FAST_COPY; length++) {
      mask[length] = length >= 8 ? ~0ull : (1ull << (8 * length)) - 1;
    }
  }
};
constexpr KeepTable kKeep;

// How many branch-free tokens the fast loop may run before it looks again:
// each takes at most S404_FAST_BITS bits and writes at most S404_FAST_COPY
// bytes, and it needs an unchecked 8-byte stream load at every refill and 16
// bytes written above. next is the read position.
uint32_t FastTokenCount(uint32_t next, uint32_t buffered, uint32_t out, uint32_t unpacked) {
  const uint32_t needed = 63 + 8 * (uint32_t(S404_FAST_STREAM) - S404_HEADER_SIZE);
  if (next < S404_FAST_STREAM || out < S404_FAST_OUT || unpacked - out < S404_FAST_ABOVE) return 0;
  const uint32_t left = buffered + 8 * (next - S404_HEADER_SIZE);
  if (left < needed) return 0;
  const uint32_t byStream = (left - needed) / S404_FAST_BITS + 1, byOut = (out - S404_FAST_OUT) / S404_FAST_COPY + 1;
  return byStream < byOut ? byStream : byOut;
}

// The reader of the fast loop, kept in locals there: the byte stores could
// alias a record in memory. next points just above the next word to load.
struct FastReader {
  const uint8_t* next;
  uint64_t bits;
  uint32_t buffered;
};

// Refills with one load and no branch: the four words below next (big-endian,
// the nearest to next first) are laid below the buffered bits and the whole
// ones that fit are counted; the part of the next one that lands is the same
// again at the following refill. Leaves 48 to 63 bits.
inline void FastRefill(FastReader* r) {
  const uint64_t raw = Load64(r->next - 8);
  r->bits |= (((raw >> 8) & 0x00FF00FF00FF00FFull) | ((raw & 0x00FF00FF00FF00FFull) << 8)) >> r->buffered;
  r->next -= ((63 - r->buffered) >> 4) << 1;
  r->buffered |= 48;
}

inline void FastSkip(FastReader* r, uint32_t n) {
  r->bits <<= n;
  r->buffered -= n;
}

// A match the branch-free step leaves: its bits, length and distance.
struct Match {
  uint32_t used;
  uint32_t length;
  uint32_t distance;
};

// The long form 1000 with a single length group, from a refilled buffer:
// false for the escape and for more groups, which go to the plain readers.
inline bool FastLongForm(uint64_t bits, const OffsetClasses& classes, Match* match) {
  const uint32_t group = uint32_t(bits >> 52) & 0xFF;
  if ((bits >> 60) != 0x8 || group == 0xFF) return false;
  const uint32_t kind = uint32_t(bits >> 50) & 3, width = classes.width[kind];
  match->used = 12 + classes.prefix[kind] + width;
  match->length = 23 + group;
  match->distance = (uint32_t(bits >> (64 - match->used)) & ((1u << width) - 1)) + classes.distanceBase[kind];
  return true;
}

// Runs tokens while FastTokenCount allows; the new out, -1 when the block is
// broken.
//
// A token of at most 16 bytes whose source lies at least its length above it
// takes no branch: the top 8 bytes it writes (of a longer token, the 8 bytes
// below out; else all of it) go first, then the 8 bytes at its bottom, merged
// with the written bytes above out (above) so that only their own values are
// stored there again. A literal is such a token whose source byte is its
// value. Other matches of the table and the long form with one length group
// are read here too and copied by CopyMatch; the escape and longer lengths go
// to the plain readers. Either ends the count.
long FastTokens(BitReader* reader, const TokenTable& table, uint8_t* dest, uint32_t out, uint32_t unpacked,
                uint32_t longWidth) {
  const uint8_t* const block = reader->block;
  FastReader r{block + reader->next, reader->bits, reader->count};
  const uint32_t reach = unpacked - S404_FAST_ABOVE;  // a branch-free source lies no higher than reach + length
  for (uint32_t count; (count = FastTokenCount(uint32_t(r.next - block), r.buffered, out, unpacked)) > 0;) {
    uint64_t above = Load64(dest + out);
    do {
      FastRefill(&r);
      const TokenCode& code = table.code[r.bits >> (64 - S404_TOKEN_BITS)];
      const uint32_t used = code.used, length = code.length;
      const uint64_t value = (r.bits >> (64 - used)) & code.valueMask, literal = code.literal;
      const uint32_t distance = uint32_t(value & ~literal) + code.distanceBase;
      if (length - 1 >= S404_FAST_COPY || distance - length > reach - out) {
        Match match{used, length, distance};
        if (length == 0 && !FastLongForm(r.bits, table.classes, &match)) {
          BitReader slow{block, uint32_t(r.next - block), r.bits << 1, r.buffered - 1};
          const long left = SlowMatch(&slow, dest, out, unpacked, longWidth);
          if (left < 0) return -1;
          r = FastReader{block + slow.next, slow.bits, slow.count};
          out = uint32_t(left);
          break;
        }
        if (match.length > out || match.distance > unpacked - out) return -1;
        FastSkip(&r, match.used);
        CopyMatch(dest, out, match.length, match.distance);
        out -= match.length;
        break;
      }
      FastSkip(&r, used);
      const uint32_t top = code.top;
      const uint64_t high = Load64(dest + out - top + distance);
      const uint64_t low = (Load64(dest + out - length + distance) & kKeep.mask[length]) | (value & literal) |
                           ((above << (8 * top - 8)) << 8);
      Store64(dest + out - top, high);
      Store64(dest + out - length, low);
      above = low;
      out -= length;
    } while (--count > 0);
  }
  *reader = BitReader{block, uint32_t(r.next - block), r.bits, r.buffered};
  return long(out);
}

S404Status DecrunchTokens(BitReader* r, const TokenTable& table, uint8_t* dest, uint32_t unpacked,
                          uint32_t longWidth) {
  uint32_t out = unpacked;
  while (out > 0) {
    const long left = FastTokenCount(r->next, r->count, out, unpacked) > 0
                          ? FastTokens(r, table, dest, out, unpacked, longWidth)
                          : SlowToken(r, dest, out, unpacked, longWidth);
    if (left < 0) return S404_BROKEN;
    out = uint32_t(left);
  }
  const uint32_t unread = r->count + 8 * (r->next - S404_HEADER_SIZE);
  return unread < 16 ? S404_EXACT : S404_SPARE_WORDS;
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
  const uint32_t longWidth = ReadBig16(trailer);
  const uint32_t firstCount = ReadBig16(trailer + 4);
  if (longWidth > 16 || firstCount > 15) return S404_BROKEN;

  BitReader r{block, 12 + packed, 0, firstCount};
  if (firstCount > 0) r.bits = uint64_t(ReadBig16(trailer + 2) >> (16 - firstCount)) << (64 - firstCount);
  // every block of the data has the usual long-offset width; another gets a table of its own
  if (longWidth == S404_LONG_OFFSET_WIDTH) return DecrunchTokens(&r, kTokens, dest, unpacked, longWidth);
  const TokenTable own(longWidth);
  return DecrunchTokens(&r, own, dest, unpacked, longWidth);
}

bool S404Decrunch(const void* block, uint32_t blockSize, void* dest, uint32_t destSize) {
  return S404DecrunchStatus(block, blockSize, dest, destSize) == S404_EXACT;
}
