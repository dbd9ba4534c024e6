// SPDX-License-Identifier: GPL-3.0-or-later
// The resource loader: the built-in pack before the three data-file folders
// (current directory, user's data directory, installed data directory), and
// what each location does with empty, oversized or unreadable files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/data/data.h"
#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Checks ResGetSize and ResLoad against a pack built in memory and data files written to scratch
// folders. The fixture makes the folders, moves the process into one of them and points the loader
// and the engine at its own pack and platform record; teardown undoes this. Tests fill the pack
// with UsePack and the folders with Put, then compare the reported size with the bytes Load
// returns. The enumerators also serve as numbers: the search-order test derives each file's length
// and contents from them.
enum Location { CURRENT_DIR, USER_DIR, INSTALL_DIR };

// A pack in the asset compiler's layout.
std::vector<uint8_t> MakePack(const std::vector<std::pair<ResourceId, std::vector<uint8_t>>>& entries) {
  // Only the low byte of the count is written, so keep to 255 entries or fewer.
  std::vector<uint8_t> pack = {'Q', 'P', 'A', 'K', uint8_t(entries.size()), 0, 0, 0};
  const size_t start = 8 + 12 * entries.size();
  pack.resize(start, 0);
  for (size_t i = 0; i < entries.size(); i++) {
    const uint32_t offset = uint32_t(pack.size()), size = uint32_t(entries[i].second.size());
    // Taken afresh for each entry, since the insert below may reallocate the pack and leave an
    // older pointer dangling.
    uint8_t* e = &pack[8 + 12 * i];
    e[0] = uint8_t(entries[i].first);
    e[1] = uint8_t(entries[i].first >> 8);
    // Both values go low byte first. With two entries the first offset is 8 + 24 = 32, stored as
    // 32, 0, 0, 0.
    for (int b = 0; b < 4; b++) e[4 + b] = uint8_t(offset >> (8 * b)), e[8 + b] = uint8_t(size >> (8 * b));
    // The padding added after this is not part of the recorded size; it keeps the next offset a
    // multiple of 4.
    pack.insert(pack.end(), entries[i].second.begin(), entries[i].second.end());
    while (pack.size() % 4 != 0) pack.push_back(0);
  }
  return pack;
}

std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // Seed 5 gives 5, 12, 19 and so on; the pattern repeats only after 256 bytes, so a copy shifted
  // by less than that differs.
  for (size_t i = 0; i < size; i++) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

class ResLoader : public ::testing::Test {
 protected:
  ScratchDataDir user;
  std::string current, install, previousDir;
  PlatformRecord platform{};
  PlatformRecord* previousPlatform = nullptr;
  std::vector<uint8_t> packBytes;
  ResPack pack{nullptr, 0};

  void SetUp() override {
    ASSERT_TRUE(SysMemoryInit());
    current = ScratchMake("quib-res-cwd");
    install = ScratchMake("quib-res-install");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(install.empty());
    // Saved before the move, because the current directory belongs to the whole process and later
    // tests share it.
    previousDir = fs::current_path().string();
    fs::current_path(current);
    ResSetInstallDir(install.c_str());
    previousPlatform = SysEngine()->platform;
    SysEngine()->platform = &platform;
    // With an empty pack, a test that adds no entries can get its data from the folders alone.
    UsePack({});
  }
  void TearDown() override {
    ResUsePack(nullptr);
    ResSetInstallDir(nullptr);
    SysEngine()->platform = previousPlatform;
    // The process must leave the scratch folder before that folder is removed.
    fs::current_path(previousDir);
    ScratchRemove(current);
    ScratchRemove(install);
    SysMemoryShutdown();
  }

  // Replaces all earlier entries. The view is rebuilt after the assignment because pack points
  // into packBytes, whose storage may have moved.
  void UsePack(const std::vector<std::pair<ResourceId, std::vector<uint8_t>>>& entries) {
    packBytes = MakePack(entries);
    pack = ResPack{packBytes.data(), uint32_t(packBytes.size())};
    ResUsePack(&pack);
  }
  std::string Folder(Location where) const {
    return where == CURRENT_DIR ? current : where == USER_DIR ? user.path : install;
  }
  // Returns void because the ASSERT macros need it; a failure ends Put but not the test that
  // called it.
  void Put(Location where, ResourceId id, const std::vector<uint8_t>& bytes) {
    char name[13];
    ResDataFileName(id, name);
    std::FILE* file = std::fopen((Folder(where) + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    std::fclose(file);
  }
  // ResLoad's block as bytes (its size is known to the test), freed again.
  std::vector<uint8_t> Load(ResourceId id, size_t size) {
    uint8_t* block = static_cast<uint8_t*>(ResLoad(id));
    // A failed load becomes an empty vector, so the caller's comparison fails instead of reading
    // through null.
    if (block == nullptr) return {};
    std::vector<uint8_t> bytes(block, block + size);
    SysFree(block);
    return bytes;
  }
};

}  // namespace

TEST(ResDataFileName, IsFourLowerCaseHexDigits) {
  char name[13];
  ResDataFileName(1000, name);
  EXPECT_STREQ(name, "xxxx03e8.bin");
  ResDataFileName(0xBEEF, name);
  EXPECT_STREQ(name, "xxxxbeef.bin");
  ResDataFileName(7, name);
  EXPECT_STREQ(name, "xxxx0007.bin");
}

TEST_F(ResLoader, BuiltinIsPreferredAndEachLoadIsAPrivateTrackedCopy) {
  UsePack({{1000, {1, 2, 3}}, {1045, Bytes(3200, 5)}});
  // Differs from the pack's entry in length and contents, so a load from the folder would show.
  Put(CURRENT_DIR, 1000, {9, 9});
  EXPECT_EQ(ResGetSize(1000), 3);
  const uint16_t live = SysEngine()->allocLive;
  uint8_t* first = static_cast<uint8_t*>(ResLoad(1000));
  uint8_t* second = static_cast<uint8_t*>(ResLoad(1000));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(SysEngine()->allocLive, live + 2);
  EXPECT_NE(first, second);
  EXPECT_EQ(std::vector<uint8_t>(first, first + 3), (std::vector<uint8_t>{1, 2, 3}));
  first[0] = 77;  // writable, and the pack is untouched
  EXPECT_EQ(second[0], 1);
  // One block goes back through SysFree and the other through SysRelease; the live count must drop
  // for both.
  SysFree(first);
  SysRelease(second);
  EXPECT_EQ(SysEngine()->allocLive, live);
  EXPECT_EQ(Load(1045, 3200), Bytes(3200, 5));
}

TEST_F(ResLoader, TheBuiltInPackServesWithOrWithoutAPlatformRecord) {
  UsePack({{1000, {1, 2, 3}}});
  Put(USER_DIR, 1000, {9, 9});
  // Without the cast the list would have no single element type.
  for (PlatformRecord* record : {&platform, static_cast<PlatformRecord*>(nullptr)}) {
    SysEngine()->platform = record;
    EXPECT_EQ(ResGetSize(1000), 3);
    EXPECT_EQ(Load(1000, 3), (std::vector<uint8_t>{1, 2, 3}));
  }
  SysEngine()->platform = &platform;
}

TEST_F(ResLoader, DataFilesAreSearchedInOrder) {
  struct Case {
    std::vector<Location> present;
    Location found;
  };
  const std::vector<Case> cases = {
      {{CURRENT_DIR, USER_DIR, INSTALL_DIR}, CURRENT_DIR}, {{USER_DIR, INSTALL_DIR}, USER_DIR},
      {{CURRENT_DIR, INSTALL_DIR}, CURRENT_DIR},           {{INSTALL_DIR}, INSTALL_DIR},
      {{USER_DIR}, USER_DIR},
  };
  // Each case takes a new id, so files left by earlier cases cannot be found.
  ResourceId id = 2000;
  for (const Case& c : cases) {
    // CURRENT_DIR gets 10 bytes, USER_DIR 11 and INSTALL_DIR 12, each with its own seed, so both
    // size and contents tell which file was taken.
    for (Location where : c.present) Put(where, id, Bytes(10 + where, uint8_t(where)));
    EXPECT_EQ(ResGetSize(id), 10 + c.found) << id;
    EXPECT_EQ(Load(id, 10 + c.found), Bytes(10 + c.found, uint8_t(c.found))) << id;
    id++;
  }
}

TEST_F(ResLoader, EmptyFileIsSkippedForTheNextLocation) {
  Put(CURRENT_DIR, 7000, {});
  Put(USER_DIR, 7000, {4, 5, 6, 7});
  EXPECT_EQ(ResGetSize(7000), 4);
  EXPECT_EQ(Load(7000, 4), (std::vector<uint8_t>{4, 5, 6, 7}));
  Put(CURRENT_DIR, 7001, {});
  Put(USER_DIR, 7001, {});
  Put(INSTALL_DIR, 7001, {});
  EXPECT_EQ(ResGetSize(7001), 0);
  EXPECT_EQ(ResLoad(7001), nullptr);
}

TEST_F(ResLoader, SizesAbove64000ReportZero) {
  Put(CURRENT_DIR, 5000, Bytes(64000, 1));
  Put(CURRENT_DIR, 5001, Bytes(64001, 2));
  EXPECT_EQ(ResGetSize(5000), 64000);
  EXPECT_EQ(Load(5000, 64000), Bytes(64000, 1));
  // Zero does not mean missing here, as the load below shows.
  EXPECT_EQ(ResGetSize(5001), 0);
  // the load itself takes any size a 16-bit count holds
  EXPECT_EQ(Load(5001, 64001), Bytes(64001, 2));
}

TEST_F(ResLoader, FilesOf65536BytesOrMoreAreRefused) {
  // Cut to 16 bits this size would be 0; the search goes on to the user's file.
  Put(CURRENT_DIR, 5002, Bytes(65536, 3));
  Put(USER_DIR, 5002, {1});
  EXPECT_EQ(ResGetSize(5002), 1);
  EXPECT_EQ(Load(5002, 1), (std::vector<uint8_t>{1}));
  Put(CURRENT_DIR, 5003, Bytes(65537, 3));  // not taken as its 16-bit remainder of 1 byte
  EXPECT_EQ(ResGetSize(5003), 0);
  EXPECT_EQ(ResLoad(5003), nullptr);
}

TEST_F(ResLoader, UnreadableFileCountsAsMissingThere) {
  char name[13];
  ResDataFileName(1050, name);
  fs::create_directory(current + "/" + name);  // opens, but delivers no bytes
  Put(INSTALL_DIR, 1050, {8, 8, 8});
  EXPECT_EQ(ResGetSize(1050), 3);
  EXPECT_EQ(Load(1050, 3), (std::vector<uint8_t>{8, 8, 8}));
}

TEST_F(ResLoader, BuiltinOfSizeZeroOrAbove64000FallsToTheFiles) {
  // The load refuses 64001 bytes from the pack, though it accepts a data file of that size.
  UsePack({{1020, {}}, {1025, Bytes(64001, 1)}});
  Put(USER_DIR, 1020, {3, 3});
  Put(USER_DIR, 1025, {4, 4});
  EXPECT_EQ(ResGetSize(1020), 2);
  EXPECT_EQ(Load(1020, 2), (std::vector<uint8_t>{3, 3}));
  EXPECT_EQ(ResGetSize(1025), 0);  // the built-in copy answers the size query
  EXPECT_EQ(Load(1025, 2), (std::vector<uint8_t>{4, 4}));
}

TEST_F(ResLoader, MissingEverywhereGivesZeroAndNull) {
  EXPECT_EQ(ResGetSize(4242), 0);
  EXPECT_EQ(ResLoad(4242), nullptr);
}

TEST_F(ResLoader, FullAllocationTableMakesEveryLocationMissing) {
  UsePack({{1000, {1, 2, 3}}});
  Put(CURRENT_DIR, 1001, {5});
  std::vector<void*> blocks;
  // Takes blocks until SysAlloc refuses, leaving a load no room for its copy.
  for (void* b = SysAlloc(1, 0); b != nullptr; b = SysAlloc(1, 0)) blocks.push_back(b);
  EXPECT_EQ(ResLoad(1000), nullptr);
  EXPECT_EQ(ResLoad(1001), nullptr);
  // One freed block lets the same load succeed, so the null above came from the full table, not
  // from a missing file.
  SysFree(blocks.back());
  EXPECT_NE(ResLoad(1001), nullptr);
}
