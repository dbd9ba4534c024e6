// SPDX-License-Identifier: GPL-3.0-or-later
// Level data that decrunches whole is kept, whatever the stream has left over;
// data that does not is zeros.
#include "tests/game/game_fixture.h"

namespace {
class LevelLoadTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    records.assign(LEVEL_MAX_ROOMS * ROOM_RECORD_SIZE, 0);
    for (size_t i = 0; i < records.size(); i++) records[i] = uint8_t(1 + i % 251);
  }
  void LoadLevel1() {
    Deliver(EVT_START);
    rec->level = 1;
    rec->playState = PLAY_LOAD;
    std::memset(rec->rooms, 0xCC, sizeof rec->rooms);
    LevelLoad();
  }
  std::vector<uint8_t> records;
};

TEST_F(LevelLoadTest, CompleteOutputWithASpareStreamWordIsKept) {
  std::vector<uint8_t> block = S404WithSpareWord(S404Crunch(records.data(), uint32_t(records.size())));
  std::vector<uint8_t> plain(records.size());
  ASSERT_EQ(S404DecrunchStatus(block.data(), uint32_t(block.size()), plain.data(), uint32_t(plain.size())),
            S404_SPARE_WORDS);
  Provide(2000, block);
  LoadLevel1();
  EXPECT_EQ(0, std::memcmp(rec->rooms, records.data(), records.size()));
}

// A cut block ends before the output is complete; a corrupt trailer fails at once.
class BrokenLevelData : public LevelLoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BrokenLevelData, LeavesZeros) {
  std::vector<uint8_t> block = S404Crunch(records.data(), uint32_t(records.size()));
  if (GetParam()) {
    block.resize(block.size() / 2);
  } else {
    block[block.size() - S404_TRAILER_SIZE] = 0xFF;  // long-offset width beyond 16
  }
  Provide(2000, block);
  LoadLevel1();
  const std::vector<uint8_t> zeros(sizeof rec->rooms, 0);
  EXPECT_EQ(0, std::memcmp(rec->rooms, zeros.data(), zeros.size()));
}
INSTANTIATE_TEST_SUITE_P(CutAndCorrupt, BrokenLevelData, ::testing::Bool());
}  // namespace
