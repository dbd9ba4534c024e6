// SPDX-License-Identifier: GPL-3.0-or-later
// Tracked memory limits, growth and the exit sweep; the byte helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/engine_fixture.h"

namespace {
// Checks the allocation table behind SysAlloc and SysFree, mostly through the counters in the
// engine record, and then the byte and string helpers. The fixture starts and stops the memory
// module around each test, so each begins with an empty table of 128 entries. The sweep test
// starts and stops the module itself because the shutdown is what it examines.
class Memory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SysMemoryInit()); }
  void TearDown() override { SysMemoryShutdown(); }
  std::vector<void*> Fill(int most) {
    std::vector<void*> blocks;
    for (int i = 0; i < most; i++) {
      void* b = SysAlloc(16, 0);
      // The first refusal ends the filling, so the length of the result tells how many blocks
      // fitted.
      if (b == nullptr) break;
      blocks.push_back(b);
    }
    return blocks;
  }
};
}  // namespace

TEST_F(Memory, At128EntriesThe128thBlockIsRefused) {
  EXPECT_EQ(Fill(1000).size(), 127u);
  EXPECT_EQ(SysAlloc(1, 0), nullptr);
}

TEST_F(Memory, GrowthTo200Allows199AndKeepsOldBlocksFreeable) {
  std::vector<void*> before = Fill(50);
  SysSetAllocCapacity(200);
  EXPECT_EQ(SysEngine()->allocGrown, 1);
  std::vector<void*> after = Fill(1000);
  // One entry always stays unused: 200 allow 199, which is the 50 old blocks plus 149 new ones.
  // Freeing the old 50 then leaves 149, which shows that their entries moved into the larger
  // table.
  EXPECT_EQ(before.size() + after.size(), 199u);
  for (void* b : before) SysFree(b);
  EXPECT_EQ(SysEngine()->allocLive, 149);
}

TEST_F(Memory, SmallerCapacityIsIgnored) {
  SysSetAllocCapacity(100);
  EXPECT_EQ(SysEngine()->allocCapacity, 128);
  EXPECT_EQ(SysEngine()->allocGrown, 0);
}

TEST_F(Memory, DoubleAndForeignFreesAreIgnored) {
  void* a = SysAlloc(8, 1);
  void* b = SysAlloc(8, 0);
  SysFree(a);
  // The second free finds no entry for the block and must not lower the count again; with the
  // foreign pointer and null ignored too, b alone stays live.
  SysFree(a);
  int local = 0;
  SysRelease(&local);
  SysFree(nullptr);
  EXPECT_EQ(SysEngine()->allocLive, 1);
  SysRelease(b);
  EXPECT_EQ(SysEngine()->allocLive, 0);
}

TEST_F(Memory, EntriesKeepFlagBitZeroAndSize) {
  // Only bit 0 of the flag is kept, so 3 is stored as 1. The size is above 65535 and would be cut
  // if it were held in 16 bits.
  void* a = SysAllocBlock(84032, 3);
  ASSERT_NE(a, nullptr);
  AllocEntry& e = SysEngine()->allocTable[0];
  EXPECT_EQ(e.block, a);
  EXPECT_EQ(e.flag, 1);
  EXPECT_EQ(e.size, 84032u);
}

TEST(MemorySweep, ShutdownReturnsEveryLiveBlock) {
  ASSERT_TRUE(SysMemoryInit());
  for (int i = 0; i < 40; i++) ASSERT_NE(SysAlloc(100, 0), nullptr);
  SysMemoryShutdown();  // LeakSanitizer would report anything left
  EXPECT_EQ(SysEngine()->allocTable, nullptr);
  EXPECT_EQ(SysAlloc(4, 0), nullptr);  // no table, no blocks
}

TEST(Bytes, FormatInt) {
  struct Case {
    int16_t value;
    const char* text;
  } cases[] = {{0, "0"}, {1205, "1205"}, {-7, "-7"}, {32767, "32767"}, {10000, "10000"}, {-32767, "-32767"},
               {100, "100"}, {9, "9"}};
  for (const Case& c : cases) {
    char out[8];
    // Filled with a letter, so that a missing terminator shows in the comparison. The longest
    // text, "-32767", takes 7 of the 8 bytes with its terminator.
    std::memset(out, 'x', sizeof out);
    SysFormatInt(out, c.value);
    EXPECT_STREQ(out, c.text);
  }
  SysFormatInt(nullptr, 5);
}

TEST(Bytes, FillCopyAndStrings) {
  char buffer[4] = {'a', 'b', 'c', 'd'};
  SysFill(buffer, 0, 'z');
  EXPECT_EQ(buffer[0], 'a');
  SysFill(buffer, 2, 'z');
  EXPECT_EQ(std::string(buffer, 4), "zzcd");
  // An empty string copies just its terminator, so the byte after it keeps its 'z'.
  SysCopyString(buffer, "");
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 'z');
  EXPECT_EQ(SysStringLength(nullptr), 0);
  EXPECT_EQ(SysStringLength("WU "), 3);
}

TEST_F(Memory, BlockSizeOfTrackedAndForeignBlocks) {
  void* a = SysAlloc(321, 1);
  int local = 0;
  EXPECT_EQ(SysBlockSize(a), 321u);
  EXPECT_EQ(SysBlockSize(&local), 0u);
  EXPECT_EQ(SysBlockSize(nullptr), 0u);
  SysFree(a);
  // The entry went with the free, so the block now reads as 0, like a foreign one.
  EXPECT_EQ(SysBlockSize(a), 0u);
}
