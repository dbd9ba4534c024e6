// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file: reading it over the game's image (missing, short,
// long files) and replacing it atomically.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/data/data.h"
#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kRecordSize = 33700;

// Each byte is cut to 8 bits. i * 13 alone would repeat every 256 bytes, so i / 251 shifts later
// blocks: with seed 3, byte 0 is 3 but byte 256 is 4. Data read from the wrong offset therefore
// does not match by accident.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; i++) bytes[i] = uint8_t(seed + i * 13 + i / 251);
  return bytes;
}

// The game's test of the layout marks, offsets 33695 and 33696.
bool MarksValid(const std::vector<uint8_t>& record) { return record[33695] == 1 && record[33696] == 0; }

class PrefFile : public ::testing::Test {
 protected:
  ScratchDataDir data;
  std::string file;

  void SetUp() override {
    FakeReset();
    Fake().prefsSize = kRecordSize;
    Fake().prefs.assign(kRecordSize, 0);  // as GameCreate leaves the record
    SysEngine()->app = FakeApp();
    file = data.path + "/Quib-preferences.dat";
    PrefLoad();  // a first start's load (no file yet): nothing an earlier test read decides this test's save
  }
  void TearDown() override {
    SysEngine()->app = nullptr;
    FakeReset();
  }

  // ASSERT_ macros need a function that returns void, and a failure leaves only this helper, not
  // the case that called it.
  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  // A missing file and an empty one both come back as no bytes.
  std::vector<uint8_t> ReadFile() const {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return bytes;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
  }
  // The order is whatever the folder iterator gives, so compare it directly only when one name at
  // most is expected.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data.path)) names.push_back(entry.path().filename().string());
    return names;
  }
};

}  // namespace

TEST_F(PrefFile, MissingFileZeroFillsTheImage) {
  // The 0xAA filler shows that the zeros were written by PrefLoad and were not already there.
  Fake().prefs.assign(kRecordSize, 0xAA);
  PrefLoad();
  EXPECT_EQ(Fake().prefs, std::vector<uint8_t>(kRecordSize, 0));
  EXPECT_TRUE(FolderNames().empty());  // reading creates nothing
}

TEST_F(PrefFile, ShortFilesFillOnlyTheirOwnBytes) {
  struct Case {
    size_t size;
    bool valid;  // what the game's mark test makes of it
  };
  // The sizes sit around the marks. A file of 33695 bytes ends at offset 33694, just before the
  // first mark, so the image fails. One of 33696 bytes brings the 1 at offset 33695, and the 0
  // wanted at 33696 comes from the zeroed image, so it passes although it is cut short.
  for (const Case& c : {Case{100, false}, Case{33695, false}, Case{33696, true}, Case{33699, true}}) {
    std::vector<uint8_t> saved = Pattern(kRecordSize, 3);
    saved[33695] = 1;
    saved[33696] = 0;
    saved.resize(c.size);
    WriteFile(saved);
    Fake().prefs.assign(kRecordSize, 0);
    PrefLoad();
    const std::vector<uint8_t>& image = Fake().prefs;
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + long(c.size)), saved) << c.size;
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + long(c.size), image.end()),
              std::vector<uint8_t>(kRecordSize - c.size, 0))
        << c.size;
    EXPECT_EQ(MarksValid(image), c.valid) << c.size;
  }
}

TEST_F(PrefFile, LongerFileFillsOnlyTheImage) {
  const std::vector<uint8_t> saved = Pattern(40000, 9);
  WriteFile(saved);
  PrefLoad();  // the image is exactly 33700 bytes; the sanitizer catches a write past it
  EXPECT_EQ(Fake().prefs, std::vector<uint8_t>(saved.begin(), saved.begin() + kRecordSize));
}

TEST_F(PrefFile, SaveReplacesTheFileWithExactlyTheImage) {
  WriteFile(Pattern(50000, 1));  // an older, longer file
  Fake().prefs = Pattern(kRecordSize, 4);
  PrefSave();
  EXPECT_EQ(ReadFile(), Pattern(kRecordSize, 4));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Quib-preferences.dat"});  // no temporary left behind
  Fake().prefs.assign(kRecordSize, 0);
  PrefLoad();
  EXPECT_EQ(Fake().prefs, Pattern(kRecordSize, 4));
}

TEST_F(PrefFile, FailedWriteKeepsThePreviousFile) {
  WriteFile(Pattern(kRecordSize, 5));
  Fake().prefs = Pattern(kRecordSize, 6);
  // a full disk: writes past 4 KiB fail
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the file size limit raises SIGXFSZ, which by default kills the process. Ignored, it
  // lets the write fail with an error that PrefSave can see.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit drops. The hard limit stays, so the old value can be put back without
  // special rights.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  PrefSave();
  // Restored before the checks, because the limit holds for the whole process, including any file
  // the test report goes to.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ReadFile(), Pattern(kRecordSize, 5));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Quib-preferences.dat"});
}

TEST_F(PrefFile, SaveOverAFolderLeavesNoTemporary) {
  fs::create_directory(file);
  fs::create_directory(file + "/inside");  // a file cannot replace a folder
  PrefSave();
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Quib-preferences.dat"});
  PrefLoad();  // opens, reads nothing: the image keeps its zeros
  EXPECT_EQ(Fake().prefs, std::vector<uint8_t>(kRecordSize, 0));
}

TEST_F(PrefFile, SizeZeroReadsAndWritesNothing) {
  Fake().prefsSize = 0;
  // A filler other than zero tells "left alone" from "zero filled", which is what a missing file
  // gets when the size is not 0.
  Fake().prefs.assign(kRecordSize, 0x55);
  PrefLoad();
  EXPECT_EQ(Fake().prefs, std::vector<uint8_t>(kRecordSize, 0x55));
  PrefSave();
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(PrefFile, AnImageTheApplicationRefusesIsKeptAsideBeforeTheSave) {
  WriteFile(Pattern(kRecordSize, 7));
  Fake().imageValid = false;  // its layout marks fail
  testing::internal::CaptureStderr();
  PrefLoad();
  Fake().prefs = Pattern(kRecordSize, 8);
  PrefSave();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("is damaged (layout check failed)"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(), Pattern(kRecordSize, 8));
  std::vector<std::string> names = FolderNames();
  ASSERT_EQ(names.size(), 2u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names[0], "Quib-preferences.dat");
  EXPECT_EQ(names[1].rfind("Quib-preferences.dat.rejected-", 0), 0u) << names[1];
}
