// Level data that decrunches whole is kept, whatever the stream has left over;
// data that does not is zeros.
#include "tests/game/game_fixture.h"

namespace {
// A valid block with one more, never read, bit-stream word below the stream.
std::vector<uint8_t> WithSpareWord(std::vector<uint8_t> block) {
  const uint32_t packed = uint32_t(block[12]) << 24 | block[13] << 16 | block[14] << 8 | block[15];
  const uint32_t grown = packed + 2;
  for (int i = 0; i < 4; i++) block[12 + i] = uint8_t(grown >> (24 - 8 * i));
  block.insert(block.begin() + S404_HEADER_SIZE, {0x12, 0x34});
  return block;
}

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
  std::vector<uint8_t> block = WithSpareWord(S404Crunch(records.data(), uint32_t(records.size())));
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
