// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz corpus: seeds and every input that once found a fault, replayed
// through their targets under the suite's sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz.h"

namespace {
// Makes one parameterised test of each fuzz target in the FuzzTargets table, which reads the files
// of the corpus folder bearing the target's name and calls the target's entry on their bytes.
std::vector<FuzzTarget> AllTargets() {
  int count = 0;
  const FuzzTarget* targets = FuzzTargets(&count);
  return std::vector<FuzzTarget>(targets, targets + count);
}

class FuzzCorpus : public ::testing::TestWithParam<FuzzTarget> {};
}  // namespace

TEST_P(FuzzCorpus, EveryFileRunsClean) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(QUIB_SOURCE_DIR) / "tests/data/fuzz" / GetParam().name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // directory_iterator gives no fixed order; sorted, the files replay in the same order on every
  // machine.
  std::sort(files.begin(), files.end());
  // Without this an empty folder would pass, as the loop below would have nothing to run.
  EXPECT_FALSE(files.empty()) << folder;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0);
  }
}

// The target's name becomes the test's suffix, so it must be unique and hold letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });
