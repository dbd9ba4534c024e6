// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue as GameStart reads it (slot arithmetic, absent numbers, the
// sound groups), and the real assets/ folder checked against it, with a
// report of what has no source yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

// GameStart's ImageTable groups: first slot, count, base number, step.
struct ImageGroup {
  int firstSlot, count, base, step;
};
// Number base + step * i fills slot firstSlot + i. In the group {26, 19, 1200, 5}, i = 14 gives
// number 1270 in slot 40. A group with one image has step 0.
const ImageGroup kImageGroups[] = {{0, 17, 1010, 5},  {17, 9, 1100, 10}, {26, 19, 1200, 5}, {45, 10, 1300, 10},
                                   {55, 4, 1400, 10}, {59, 19, 1500, 5}, {78, 7, 1600, 10}, {89, 1, 1790, 0},
                                   {90, 8, 1800, 1},  {99, 1, 1900, 0}};

}  // namespace

TEST(Catalogue, NumbersAscendAndFindFindsEachOne) {
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  ASSERT_GT(count, 0);
  for (uint16_t i = 0; i < count; i++) {
    if (i > 0) {
      // Strictly less, so a number entered twice fails as well as one out of order.
      EXPECT_LT(entries[i - 1].id, entries[i].id);
    }
    // Compares addresses: CatalogueFind has to return the entry in the table itself, not a copy or
    // another entry with equal contents.
    EXPECT_EQ(CatalogueFind(entries[i].id), &entries[i]);
  }
  EXPECT_EQ(CatalogueFind(999), nullptr);
  EXPECT_EQ(CatalogueFind(1001), nullptr);
  EXPECT_EQ(CatalogueFind(7032), nullptr);
}

TEST(Catalogue, ImageSlotsFollowGameStartsGroups) {
  std::set<int> filled;
  for (const ImageGroup& group : kImageGroups) {
    for (int i = 0; i < group.count; i++) {
      const CatalogueEntry* entry = CatalogueFind(ResourceId(group.base + group.step * i));
      ASSERT_NE(entry, nullptr) << group.base + group.step * i;
      EXPECT_EQ(entry->table, CAT_TABLE_IMAGE) << entry->id;
      EXPECT_EQ(entry->slot, group.firstSlot + i) << entry->id;
      filled.insert(entry->slot);
    }
  }
  // The groups leave these slots free: one ends at 84 before 89, another at 97 before 99.
  for (int slot : {85, 86, 87, 88, 98}) EXPECT_EQ(filled.count(slot), 0u) << slot;
  // The group counts add up to 95. Because filled is a set, a slot used by two numbers would make
  // it smaller.
  EXPECT_EQ(filled.size(), 95u);
  // the spot checks the game relies on: background b, tile set s, enemy kind k
  EXPECT_EQ(CatalogueFind(1100 + 10 * 8)->slot, 16 + 9);
  // Tile set s has number 1200 + 5 * s and slot 26 + s. Backgrounds count from 1, so background 9
  // is number 1180 in slot 25.
  EXPECT_EQ(CatalogueFind(1200 + 5 * 14)->slot, 26 + 14);
  EXPECT_EQ(CatalogueFind(1515 + 5 * 15)->slot, 62 + 15);
  EXPECT_EQ(CatalogueFind(1085)->slot, 15);
}

TEST(Catalogue, AbsentNumbersAreExactlyTheSix) {
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  std::set<int> absent;
  for (uint16_t i = 0; i < count; i++) {
    if (entries[i].form == CAT_ABSENT) absent.insert(entries[i].id);
  }
  // An absent number has an entry and keeps its image slot, unlike an unknown number, for which
  // CatalogueFind returns null. Comparing whole sets catches both a lost and an added one.
  EXPECT_EQ(absent, (std::set<int>{1010, 1015, 1060, 1800, 1806, 1807}));
}

TEST(Catalogue, SizesMatchTheirShapes) {
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  for (uint16_t i = 0; i < count; i++) {
    const CatalogueEntry& e = entries[i];
    // Width 0 marks an image catalogued by size alone, so there is no shape to check. For the
    // others, the height must be a whole number of frames.
    if (e.form == CAT_RAW_IMAGE && e.width != 0) {
      EXPECT_EQ(e.size, uint32_t(e.width) * e.height) << e.id;
      EXPECT_EQ(e.height % e.frameHeight, 0) << e.id;
    }
    if (e.form == CAT_PICTURE) {
      EXPECT_EQ(e.size, 25600u) << e.id;
    }
    EXPECT_EQ(CatalogueIsCrunched(e.form), e.form == CAT_PICTURE || e.form == CAT_ROOM_RECORDS ||
                                               e.form == CAT_ROOM_MAPS || e.form == CAT_MODULE_HEADER ||
                                               e.form == CAT_PATTERN_DATA)
        << e.id;
  }
  EXPECT_EQ(CatalogueFind(1000)->size, 768u);
  EXPECT_EQ(CatalogueFind(1515)->size, 6300u);
  EXPECT_EQ(CatalogueFind(1085)->size, 860u);
  EXPECT_EQ(CatalogueFind(1090)->size, 9310u);
  EXPECT_EQ(CatalogueFind(1500)->height / CatalogueFind(1500)->frameHeight, 23);
  // A record takes 130 bytes and a room map 832. Level 1 has 25 of each, but level 2 has 5200 /
  // 130 = 40 records and 32448 / 832 = 39 maps, so one size can't be worked out from the other.
  const uint32_t records[] = {3250, 5200, 7800, 9750, 13000}, maps[] = {20800, 32448, 49920, 62400, 83200};
  for (int level = 1; level <= 5; level++) {
    const CatalogueEntry* r = CatalogueFind(ResourceId(2000 + 20 * (level - 1)));
    const CatalogueEntry* m = CatalogueFind(ResourceId(2010 + 20 * (level - 1)));
    EXPECT_EQ(r->form, CAT_ROOM_RECORDS);
    EXPECT_EQ(r->size, records[level - 1]);
    // Each level takes two slots, records and then maps, so five levels fill slots 0 to 9 and the
    // text 2100 follows in slot 10.
    EXPECT_EQ(r->slot, 2 * (level - 1));
    EXPECT_EQ(m->form, CAT_ROOM_MAPS);
    EXPECT_EQ(m->size, maps[level - 1]);
    EXPECT_EQ(m->slot, 2 * (level - 1) + 1);
  }
  EXPECT_EQ(CatalogueFind(2100)->slot, 10);
  EXPECT_EQ(CatalogueFind(2100)->size, 30015u);
}

TEST(Catalogue, SoundGroupsAreComplete) {
  int samples = 0, headers = 0, patterns = 0, effects = 0;
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  for (uint16_t i = 0; i < count; i++) {
    samples += entries[i].form == CAT_SAMPLE;
    headers += entries[i].form == CAT_MODULE_HEADER;
    patterns += entries[i].form == CAT_PATTERN_DATA;
    effects += entries[i].form == CAT_EFFECT;
  }
  EXPECT_EQ(samples, 25);
  EXPECT_EQ(headers, 18);
  EXPECT_EQ(patterns, 18);
  EXPECT_EQ(effects, 32);
  // 5100 to 6800 in steps of 100 are 18 modules. With the totals above, this leaves no header or
  // pattern entry outside these numbers.
  for (int h = 5100; h <= 6800; h += 100) {
    EXPECT_EQ(CatalogueFind(ResourceId(h))->form, CAT_MODULE_HEADER) << h;
    EXPECT_EQ(CatalogueFind(ResourceId(h + 10))->form, CAT_PATTERN_DATA) << h;
  }
}

// The project's own assets: no present source may be wrong; every crunched
// resource decrunches to exactly its size with no word left unread. What has
// no source yet is printed, not failed.
TEST(Catalogue, ProjectAssetsBuildAndReportWhatIsMissing) {
  BuildReport report;
  const bool ok = AssetBuild(QUIB_SOURCE_DIR "/assets", &report);
  // Reports each build error as its own failure, so a single run shows all the wrong sources.
  for (const std::string& error : report.errors) ADD_FAILURE() << error;
  EXPECT_TRUE(ok);
  for (const PackEntry& resource : report.resources) {
    const CatalogueEntry* entry = CatalogueFind(resource.id);
    ASSERT_NE(entry, nullptr);
    // The limit applies to the stored bytes. A crunched resource may be larger once restored, as
    // the 83200-byte maps of level 5 are.
    EXPECT_LE(resource.bytes.size(), 64000u) << resource.id;
    if (!CatalogueIsCrunched(entry->form)) {
      // Size 0 means the catalogue fixes no length, so there is nothing to compare with.
      if (entry->size != 0) {
        EXPECT_EQ(resource.bytes.size(), entry->size) << resource.id;
      }
      continue;
    }
    std::vector<uint8_t> plain;
    EXPECT_TRUE(S404Restore(resource.bytes, &plain)) << resource.id;
    if (entry->size != 0) {
      EXPECT_EQ(plain.size(), entry->size) << resource.id;
    } else {
      // Without a catalogued size, the restored data must still be a whole number of patterns,
      // since how many there are depends on the module.
      EXPECT_EQ(plain.size() % MOD_PATTERN_BYTES, 0u) << resource.id;
    }
  }
  std::string missing;
  for (ResourceId id : report.missing) missing += " " + std::to_string(id);
  std::printf("assets/: %zu resources built, %zu catalogued resources have no source yet:%s\n",
              report.resources.size(), report.missing.size(), missing.c_str());
  // Also puts the list into the test's result record, where "none" tells a complete folder from a
  // value that was never set.
  RecordProperty("missing", missing.empty() ? "none" : missing);
}
