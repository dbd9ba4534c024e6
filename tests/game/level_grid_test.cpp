// The level tools lay out and size a level by the grids of the formats
// header; the game loads levels by its LevelTable. The two must agree.
#include <gtest/gtest.h>

#include "game/formats/formats.h"
#include "game/play/play.h"

TEST(LevelGrid, FormatsGridsAreTheLevelTableSizes) {
  for (int16_t level = LEVEL_FIRST; level <= LEVEL_LAST; level++) {
    const LevelInfo* info = LevelGet(level);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, LEVEL_GRIDS[level - 1].width) << level;
    EXPECT_EQ(info->height, LEVEL_GRIDS[level - 1].height) << level;
    const CatalogueEntry* records = CatalogueFind(ResourceId(LEVEL_RECORDS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->size, uint32_t(info->width * info->height * ROOM_RECORD_SIZE)) << level;
  }
}
