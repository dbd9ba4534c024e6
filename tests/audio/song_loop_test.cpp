// SPDX-License-Identifier: GPL-3.0-or-later
// Each shipped song after its last position, through the game's own
// replay: it starts over at position 0, the second pass reads the rows of
// the first, each row as long, and once the notes of the song's end have
// rung out it sounds the same: nothing held over from the end, no speed or
// tempo left over (a song that slows down at its end sets its tempo again
// on its first row).
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "tests/audio/sound_fixture.h"

namespace {

struct LoopCase {
  int header;
};

constexpr LoopCase kLoops[] = {{5100}, {5200}, {5300}, {5400}, {5500}, {5600}, {5700}, {5800}, {5900},
                               {6000}, {6100}, {6200}, {6300}, {6400}, {6500}, {6600}, {6700}, {6800}};

// The case by its song: the test names carry it.
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.header; }

constexpr int kRowLimit = 40000;

struct RowRead {
  int position;
  int row;
  uint64_t at;  // the output sample at which the row step read it
};

class SongLoopTest : public SoundTest, public ::testing::WithParamInterface<LoopCase> {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "every song played through twice: too slow under ThreadSanitizer, it runs in the other builds";
#endif
    Open();  // the built-in pack
  }
  // Plays the loaded song from its start until some row is read a third
  // time; every row read, and every output byte in out_.
  std::vector<RowRead> PlayTwice();
  std::vector<uint8_t> out_;
};

std::vector<RowRead> SongLoopTest::PlayTwice() {
  std::vector<RowRead> reads;
  std::map<std::pair<int, int>, int> times;
  const SoundRecord* s = Rec();
  while (int(reads.size()) < kRowLimit) {
    const std::pair<int, int> next{s->position, s->row};
    const bool reading = s->patternDelay == 0;
    // the row step runs as the sample at which the row counter reaches its limit is mixed
    const size_t from = out_.size();
    out_.resize(from + (s->samplesPerRow > s->rowCounter ? s->samplesPerRow - s->rowCounter : 0) + 1);
    RenderMix(&out_[from], uint32_t(out_.size() - from));
    if (!reading) continue;
    reads.push_back(RowRead{next.first, next.second, out_.size() - 1});
    if (++times[next] == 3) return reads;
  }
  ADD_FAILURE() << "no row read three times within " << kRowLimit << " rows";
  return {};
}

TEST_P(SongLoopTest, StartsOverAtPositionZeroAndPlaysTheSameAgain) {
  const LoopCase c = GetParam();
  ModLoad(ResourceId(c.header));
  ASSERT_EQ(Rec()->currentModule, c.header) << "no song " << c.header << " in the built-in pack";
  ModPlay();
  const std::vector<RowRead> reads = PlayTwice();
  ASSERT_FALSE(reads.empty());
  const RowRead& third = reads.back();
  EXPECT_EQ(third.position, 0) << "the song does not start over at position 0";
  EXPECT_EQ(third.row, 0);
  // the first and second reads of the loop's first row
  std::vector<size_t> loopStarts;
  for (size_t i = 0; i < reads.size(); i++) {
    if (reads[i].position == third.position && reads[i].row == third.row) loopStarts.push_back(i);
  }
  ASSERT_EQ(loopStarts.size(), 3u);
  const size_t first = loopStarts[0], second = loopStarts[1];
  const int lastPosition = Rec()->songLength - 1;
  EXPECT_EQ(reads[second - 1].position, lastPosition) << "the loop is not taken from the last position";
  EXPECT_EQ(reads.back().position, reads[second].position);
  EXPECT_EQ(reads[reads.size() - 2].position, lastPosition);
  // the second pass reads the first pass's rows from the loop on, each as long
  const size_t passRows = second - first;
  ASSERT_EQ(reads.size() - 1 - second, passRows) << "the passes read a different number of rows";
  for (size_t i = 0; i < passRows; i++) {
    const RowRead& a = reads[first + i];
    const RowRead& b = reads[second + i];
    ASSERT_TRUE(a.position == b.position && a.row == b.row)
        << "pass 2 reads position " << b.position << ", row " << b.row << " where pass 1 read position "
        << a.position << ", row " << a.row;
    ASSERT_EQ(reads[second + i + 1].at - b.at, reads[first + i + 1].at - a.at)
        << "position " << a.position << ", row " << a.row << " lasts another time on the second pass";
  }
  // from the position after the loop's first one on, the passes sound alike
  size_t settle = passRows;
  for (size_t i = 0; i < passRows; i++) {
    if (reads[first + i].position != 0) {
      settle = i;
      break;
    }
  }
  if (settle == passRows) return;  // a song of one position: nothing after its first
  const uint64_t one = reads[first + settle].at, two = reads[second + settle].at;
  const uint64_t length = reads[second].at - reads[first + settle].at;
  for (uint64_t n = 0; n < length; n++) {
    ASSERT_EQ(out_[one + n], out_[two + n]) << "the passes part " << n << " samples into position "
                                            << reads[first + settle].position;
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, SongLoopTest, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                           return std::to_string(info.param.header);
                         });

}  // namespace
