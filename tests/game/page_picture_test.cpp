// SPDX-License-Identifier: GPL-3.0-or-later
// Front-end pictures: a block that decrunches to the whole picture is shown,
// whatever its stream has left over; one that does not leaves the buffer clear.
#include "tests/game/game_fixture.h"

namespace {
class PagePicture : public GameFixture {};

TEST_F(PagePicture, ShownWhenTheBlockGivesTheWholePicture) {
  std::vector<uint8_t> picture(FRAME_SIZE * FRAME_SIZE);
  for (size_t i = 0; i < picture.size(); i++) picture[i] = uint8_t(1 + i % 199);
  const std::vector<uint8_t> exact = S404Crunch(picture.data(), uint32_t(picture.size()));
  std::vector<uint8_t> cut = exact;
  cut.resize(cut.size() / 2);
  const struct Case {
    const char* what;
    std::vector<uint8_t> block;
    bool shown;
  } cases[] = {
      {"exact", exact, true},
      {"spare stream word", S404WithSpareWord(exact), true},
      {"cut short", cut, false},
  };
  for (const Case& c : cases) {
    Provide(1035, c.block);
    Deliver(EVT_START);
    uint8_t* clean = GameLink()->cleanPixels;
    ASSERT_NE(clean, nullptr);
    std::memset(clean, 0xEE, picture.size());
    EXPECT_EQ(ScreenUnpackPicture(1035), c.shown) << c.what;
    const std::vector<uint8_t> cleared(picture.size(), 0);
    EXPECT_EQ(0, std::memcmp(clean, (c.shown ? picture : cleared).data(), picture.size())) << c.what;
    Deliver(EVT_QUIT);
  }
}
}  // namespace
