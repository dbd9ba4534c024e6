// SPDX-License-Identifier: GPL-3.0-or-later
// S404Decrunch: hand-laid token streams for each rule of the format, the
// plain reference decruncher on every block, and a bounded corruption run
// that must never read or write outside its buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "game/formats/formats.h"
#include "tests/tools/s404_reference.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Bits of the tokens, in reading order.
void Literal(S404BitWriter* w, uint8_t byte) {
  S404PutBits(w, 0, 1);
  S404PutBits(w, byte, 8);
}
void ShortOffset(S404BitWriter* w, uint32_t k) {  // k 0..31
  S404PutBits(w, 0b01, 2);
  S404PutBits(w, k, 5);
}
void LongLength(S404BitWriter* w, std::initializer_list<uint32_t> groups) {
  S404PutBits(w, 0b1000, 4);
  for (uint32_t g : groups) S404PutBits(w, g, 8);
}

// Decrunches into a buffer of exactly destSize heap bytes, so that a write
// past it is caught by the address sanitizer.
struct Decrunched {
  bool ok;
  S404Status status;
  std::vector<uint8_t> bytes;
};
Decrunched DecrunchInto(const std::vector<uint8_t>& block, uint32_t destSize, uint8_t fill = 0xEE) {
  std::unique_ptr<uint8_t[]> in(new uint8_t[block.size() + 1]);
  std::memcpy(in.get(), block.data(), block.size());
  std::unique_ptr<uint8_t[]> out(new uint8_t[destSize + 1]);
  std::memset(out.get(), fill, destSize);
  const S404Status status = S404DecrunchStatus(in.get(), uint32_t(block.size()), out.get(), destSize);
  return Decrunched{status == S404_EXACT, status, std::vector<uint8_t>(out.get(), out.get() + destSize)};
}

std::vector<uint8_t> Plain(const std::vector<uint8_t>& block) {
  const uint32_t size = S404UnpackedSize(block.data(), uint32_t(block.size()));
  Decrunched result = DecrunchInto(block, size);
  EXPECT_TRUE(result.ok);
  return result.bytes;
}

uint16_t& TrailerWord(std::vector<uint8_t>& block, int which, uint16_t* storage) {
  const uint32_t packed = uint32_t(block[12]) << 24 | block[13] << 16 | block[14] << 8 | block[15];
  const size_t at = 12 + packed + 2 * which;
  *storage = uint16_t(block[at] << 8 | block[at + 1]);
  return *storage;
}
void SetTrailerWord(std::vector<uint8_t>& block, int which, uint16_t value) {
  const uint32_t packed = uint32_t(block[12]) << 24 | block[13] << 16 | block[14] << 8 | block[15];
  block[12 + packed + 2 * which] = uint8_t(value >> 8);
  block[13 + packed + 2 * which] = uint8_t(value);
}

}  // namespace

TEST(S404Decrunch, InitialBitCountZeroStartsBelowTheTrailer) {
  S404BitWriter w;
  for (int i = 0; i < 16; i++) Literal(&w, uint8_t('a' + i));  // 144 bits: 9 whole words
  std::vector<uint8_t> block = S404LayOut(w, 16);
  uint16_t count = 0;
  ASSERT_EQ(TrailerWord(block, 2, &count), 0);
  SetTrailerWord(block, 1, 0xFFFF);  // the first bit word is never used
  const std::vector<uint8_t> out = Plain(block);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ponmlkjihgfedcba");
}

TEST(S404Decrunch, InitialBitCountFifteenLeavesTheLowestBitUnread) {
  // two literals and a run of 14: 18 + 13 + 112 = 143 bits = 8 words + 15
  S404BitWriter w;
  Literal(&w, 1);
  Literal(&w, 2);
  S404PutBits(&w, 0b10011111, 8);
  S404PutBits(&w, 0, 5);
  for (int i = 0; i < 14; i++) S404PutBits(&w, uint32_t(10 + i), 8);
  std::vector<uint8_t> block = S404LayOut(w, 16);
  uint16_t first = 0;
  ASSERT_EQ(TrailerWord(block, 2, &first), 15);
  const std::vector<uint8_t> expected = Plain(block);
  EXPECT_EQ(expected[15], 1);
  EXPECT_EQ(expected[14], 2);
  EXPECT_EQ(expected[0], 23);
  TrailerWord(block, 1, &first);
  SetTrailerWord(block, 1, uint16_t(first ^ 1));  // the unread bit
  EXPECT_EQ(Plain(block), expected);
  SetTrailerWord(block, 1, uint16_t(first ^ 2));  // the last bit that is read
  EXPECT_NE(DecrunchInto(block, 16).bytes, expected);
}

TEST(S404Decrunch, DistanceOneRepeatsTheByteJustWritten) {
  for (uint32_t n : {2u, 3u, 5u, 22u, 23u, 100u}) {
    S404BitWriter w;
    Literal(&w, 0x5A);
    S404PutMatch(&w, n, 1);  // offset 0 1 00000
    const std::vector<uint8_t> out = Plain(S404LayOut(w, n + 1));
    EXPECT_EQ(out, std::vector<uint8_t>(n + 1, 0x5A)) << n;
  }
}

TEST(S404Decrunch, LengthGroupsAddUpWhileTheyAre255) {
  struct Case {
    std::initializer_list<uint32_t> groups;
    uint32_t length;
  };
  for (const Case& c : {Case{{0}, 23}, Case{{254}, 277}, Case{{255, 0}, 278}, Case{{255, 255, 3}, 536}}) {
    S404BitWriter w;
    Literal(&w, 7);
    Literal(&w, 9);
    LongLength(&w, c.groups);
    ShortOffset(&w, 1);  // distance 2: 9 7 9 7 ...
    const Decrunched out = DecrunchInto(S404LayOut(w, c.length + 2), c.length + 2);
    ASSERT_TRUE(out.ok) << c.length;
    for (uint32_t i = 0; i < c.length + 2; i++) ASSERT_EQ(out.bytes[c.length + 1 - i], i % 2 ? 9 : 7) << i;
    // one byte less room: the match would run below the start and nothing of it is written
    const Decrunched shorter = DecrunchInto(S404LayOut(w, c.length + 1), c.length + 1);
    EXPECT_FALSE(shorter.ok);
    EXPECT_EQ(shorter.bytes[0], 0xEE);
  }
}

TEST(S404Decrunch, EscapeStartsALiteralRunOf14To45Bytes) {
  for (uint32_t y : {0u, 1u, 31u}) {
    S404BitWriter w;
    S404PutBits(&w, 0b10011111, 8);
    S404PutBits(&w, y, 5);
    for (uint32_t i = 0; i < 14 + y; i++) S404PutBits(&w, 100 + i, 8);
    const std::vector<uint8_t> out = Plain(S404LayOut(w, 14 + y));
    for (uint32_t i = 0; i < 14 + y; i++) EXPECT_EQ(out[13 + y - i], 100 + i);
  }
}

TEST(S404Decrunch, OffsetClassesMeetAtTheirBorders) {
  // k = 31 (short), 32 and 543 (middle), 544 and the widest long offset
  for (uint32_t k : {31u, 32u, 543u, 544u, 544u + 16383u}) {
    const uint32_t size = k + 1 + 3;
    std::vector<uint8_t> expected = RandomBytes(size, k);
    // the last written three bytes copy those k + 1 above them
    for (int i = 0; i < 3; i++) expected[i] = expected[i + k + 1];
    S404BitWriter w;
    for (uint32_t i = size; i-- > 3;) Literal(&w, expected[i]);
    S404PutBits(&w, 0b111, 3);  // length 3
    if (k < 32) {
      ShortOffset(&w, k);
    } else if (k < 544) {
      S404PutBits(&w, 0b00, 2);
      S404PutBits(&w, k - 32, 9);
    } else {
      S404PutBits(&w, 1, 1);
      S404PutBits(&w, k - 544, 14);
    }
    EXPECT_EQ(Plain(S404LayOut(w, size)), expected) << k;
  }
}

TEST(S404Decrunch, LongOffsetWidthComesFromTheTrailer) {
  const uint32_t k = 544 + 100;
  std::vector<uint8_t> expected = RandomBytes(k + 3, 5);
  for (int i = 0; i < 2; i++) expected[i] = expected[i + k + 1];
  S404BitWriter w;
  for (uint32_t i = k + 3; i-- > 2;) Literal(&w, expected[i]);
  S404PutBits(&w, 0b110, 3);
  S404PutBits(&w, 1, 1);
  S404PutBits(&w, 100, 8);  // an 8-bit long offset
  EXPECT_EQ(Plain(S404LayOut(w, k + 3, 8)), expected);
}

TEST(S404Decrunch, CorruptBlocksStopWithoutTouchingOutsideTheBuffers) {
  S404BitWriter w;
  Literal(&w, 1);
  S404PutBits(&w, 0b110, 3);
  ShortOffset(&w, 5);  // source 6 bytes above: beyond the 1 byte written
  const Decrunched beyond = DecrunchInto(S404LayOut(w, 8), 8);
  EXPECT_FALSE(beyond.ok);
  EXPECT_EQ(beyond.bytes[7], 1);
  EXPECT_EQ(beyond.bytes[6], 0xEE);

  const std::vector<uint8_t> good = S404Crunch(reinterpret_cast<const uint8_t*>("hello, hello, hello"), 19);
  EXPECT_FALSE(DecrunchInto(good, 18).ok);  // destination smaller than the unpacked length: nothing is written
  EXPECT_EQ(DecrunchInto(good, 18).bytes, std::vector<uint8_t>(18, 0xEE));
  std::vector<uint8_t> bad = good;
  bad[15] = 0xFF;  // packed length past the block
  EXPECT_FALSE(DecrunchInto(bad, 19).ok);
  bad = good;
  SetTrailerWord(bad, 2, 16);  // initial bit count out of range
  EXPECT_FALSE(DecrunchInto(bad, 19).ok);
  bad = good;
  bad[11] = 40;  // more output than the stream holds: the stream runs out at offset 16
  const Decrunched starved = DecrunchInto(bad, 40);
  EXPECT_FALSE(starved.ok);
  EXPECT_FALSE(S404Decrunch(good.data(), 15, nullptr, 0));
  EXPECT_EQ(S404UnpackedSize(good.data(), 15), 0u);
  EXPECT_EQ(S404UnpackedSize(good.data(), 16), 19u);
}

// Every copy shape between plenty of bytes on either side, where the
// decruncher takes its fast steps: distances below, at and above the word
// widths against lengths from 2 to the long form with one and two groups.
TEST(S404Decrunch, MatchesOfEveryDistanceAndLengthCopyAsIfByteByByte) {
  const uint32_t before = 48, after = 24;
  for (uint32_t distance : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 40u, 48u}) {
    for (uint32_t length : {2u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 22u, 23u, 24u, 31u, 33u, 100u, 277u, 278u}) {
      const std::vector<uint8_t> bytes = RandomBytes(before + after, distance * 1000 + length);
      S404BitWriter w;
      for (uint32_t i = 0; i < before; i++) Literal(&w, bytes[i]);
      S404PutMatch(&w, length, distance);
      for (uint32_t i = before; i < before + after; i++) Literal(&w, bytes[i]);
      const uint32_t size = before + length + after;
      const std::vector<uint8_t> block = S404LayOut(w, size);
      const ReferenceResult reference = ReferenceDecrunch(block, size);
      ASSERT_TRUE(reference.wellFormed) << distance << " " << length;
      EXPECT_EQ(Plain(block), reference.output) << "distance " << distance << " length " << length;
    }
  }
}

TEST(S404Decrunch, MatchesThePlainReferenceOnCrunchedData) {
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {42}, std::vector<uint8_t>(5000, 0), RandomBytes(3000, 1), TestPicture(), TestRoomMaps(25),
      TestRoomRecords(40)};
  for (const std::vector<uint8_t>& input : inputs) {
    const std::vector<uint8_t> block = S404Crunch(input.data(), uint32_t(input.size()));
    const ReferenceResult reference = ReferenceDecrunch(block, uint32_t(input.size()));
    EXPECT_TRUE(reference.wellFormed);
    EXPECT_EQ(reference.output, input);
    const Decrunched fast = DecrunchInto(block, uint32_t(input.size()));
    EXPECT_TRUE(fast.ok);
    EXPECT_EQ(fast.bytes, input);
  }
}

// Randomly damaged blocks: bytes flipped, headers rewritten, blocks cut
// short, destinations too small. The decruncher must agree with the plain
// reference on its status and on every byte it writes, and stay inside both
// buffers (the address sanitizer watches). Runs for a bounded time.
TEST(S404Decrunch, RandomCorruptionStaysInsideTheBuffers) {
  std::vector<std::vector<uint8_t>> seeds;
  const std::vector<uint8_t> text = CorpusText();
  const std::vector<uint8_t> passage(text.begin(), text.begin() + std::min<size_t>(text.size(), 6000));
  for (const std::vector<uint8_t>& input : {RandomBytes(200, 2), std::vector<uint8_t>(3000, 7), TestRoomRecords(5),
                                            TestRoomMaps(2), TestPicture(), passage}) {
    seeds.push_back(S404Crunch(input.data(), uint32_t(input.size())));
  }
  std::mt19937 random(20240601);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (runs < 200000 && (runs < 2000 || std::chrono::steady_clock::now() < deadline)) {
    std::vector<uint8_t> block = seeds[random() % seeds.size()];
    const int edits = 1 + int(random() % 6);
    for (int e = 0; e < edits; e++) {
      switch (random() % 6) {
        case 0: block[random() % block.size()] ^= uint8_t(1u << (random() % 8)); break;
        case 1: block[random() % block.size()] = uint8_t(random()); break;
        case 2: block.resize(random() % (block.size() + 1)); break;
        case 3:
          if (block.size() >= 16) block[8 + random() % 8] = uint8_t(random());  // lengths
          break;
        case 4:
          if (block.size() >= 18) block[block.size() - 1 - random() % 6] = uint8_t(random() % 20);  // trailer
          break;
        default: block.push_back(uint8_t(random())); break;
      }
      if (block.empty()) break;
    }
    const uint32_t unpacked = S404UnpackedSize(block.data(), uint32_t(block.size()));
    const uint32_t destSize = random() % 4 == 0 ? uint32_t(random() % 4000) : std::min(unpacked, 70000u);
    const Decrunched fast = DecrunchInto(block, destSize);
    const ReferenceResult reference = ReferenceDecrunch(block, destSize);
    const S404Status expected = !reference.complete ? S404_BROKEN : reference.wellFormed ? S404_EXACT : S404_SPARE_WORDS;
    ASSERT_EQ(fast.status, expected) << "run " << runs;
    for (uint32_t i = 0; i < destSize; i++) {
      ASSERT_EQ(fast.bytes[i], reference.written[i] ? reference.output[i] : 0xEE) << "run " << runs << " byte " << i;
    }
    runs++;
  }
  RecordProperty("runs", runs);
  EXPECT_GE(runs, 2000);
}
