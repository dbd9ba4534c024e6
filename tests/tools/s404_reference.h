// SPDX-License-Identifier: GPL-3.0-or-later
// Plain versions of the S404 routines, written straight from the format's
// description, that the fast ones are checked against.
#pragma once

#include <cstdint>
#include <vector>

// Decrunches bit by bit with the word-at-a-time reader (W, C, read position).
// written gets one flag per destination byte; the result is true when the
// stream ended exactly as the output was complete with no unread word.
struct ReferenceResult {
  bool wellFormed = false;
  bool started = false;             // false when the block was refused as a whole
  bool complete = false;            // the output was written down to its start
  std::vector<uint8_t> output;      // destSize bytes, 0 where nothing was written
  std::vector<uint8_t> written;     // 1 where a byte was written
};
ReferenceResult ReferenceDecrunch(const std::vector<uint8_t>& block, uint32_t destSize);

// Smallest number of stream bits for data, by a search over every
// (position, distance, length) with no match finder at all.
uint64_t ReferenceOptimalBits(const std::vector<uint8_t>& data);

// Test inputs.
std::vector<uint8_t> RandomBytes(uint32_t size, uint32_t seed);
std::vector<uint8_t> TestPicture();                 // a 160 x 160 image with shapes and gradients
std::vector<uint8_t> TestRoomMaps(uint32_t rooms);  // 832-byte maps of walls, ladders, platforms
std::vector<uint8_t> TestRoomRecords(uint32_t rooms);
std::vector<uint8_t> CorpusText();                  // tests/data/alice.txt, or empty
