// SPDX-License-Identifier: GPL-3.0-or-later
// The level of the audio stream on its way to the speaker (SDL and the web
// page): the mixer's bytes come out shifted onto the device's silence, a
// start, a return and the end of a silence meet the level the device is at,
// a stop ends on a ramp, and a tone keeps its shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/platform/backend.h"

namespace {

std::vector<uint8_t> Feed(PlatAudioLevel* level, const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(in.size());
  PlatLevelFeed(level, in.data(), out.data(), uint32_t(in.size()));
  return out;
}

// A square tone of `half` samples per half wave round `mean`.
std::vector<uint8_t> Square(size_t count, int mean, int swing, size_t half) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; i++) out[i] = uint8_t(mean + ((i / half) % 2 == 0 ? swing : -swing));
  return out;
}

int LargestStep(uint8_t from, const std::vector<uint8_t>& bytes) {
  int most = std::abs(int(bytes.front()) - int(from));
  for (size_t i = 1; i < bytes.size(); i++) most = std::max(most, std::abs(int(bytes[i]) - int(bytes[i - 1])));
  return most;
}

TEST(AudioLevelTest, AStreamStartsWhereTheDeviceRestsAndSettlesOnItsCentre) {
  PlatAudioLevel level;
  PlatLevelReset(&level);
  // the game's stream with every volume at 0, then a song resting at 60
  const std::vector<uint8_t> idle = Feed(&level, std::vector<uint8_t>(4000, 0));
  EXPECT_EQ(idle.front(), 128);
  EXPECT_EQ(LargestStep(128, idle), 0);
  const std::vector<uint8_t> song = Feed(&level, Square(44100, 60, 30, 50));
  EXPECT_LE(LargestStep(idle.back(), song), 2 * 30 + 1) << "only the tone's own edges";
  double mean = 0;
  for (size_t i = song.size() - 22050; i < song.size(); i++) mean += song[i] / 22050.0;
  EXPECT_NEAR(mean, 128, 1.5);
}

TEST(AudioLevelTest, AToneKeepsItsShape) {
  // a low square's long flat half waves are no silence: every edge stays
  PlatAudioLevel level;
  PlatLevelReset(&level);
  const std::vector<uint8_t> in = Square(66150, 90, 25, 400);
  const std::vector<uint8_t> out = Feed(&level, in);
  int moves = 0;
  for (size_t i = 1; i < in.size(); i++) {
    const int change = (out[i] - out[i - 1]) - (in[i] - in[i - 1]);
    ASSERT_LE(std::abs(change), 1) << "at " << i;
    moves += change != 0;
  }
  EXPECT_LE(moves, 64) << "the shift settles";
}

TEST(AudioLevelTest, AStopRampsDownAndTheReturnMeetsTheSilence) {
  PlatAudioLevel level;
  PlatLevelReset(&level);
  std::vector<uint8_t> heard = Feed(&level, Square(22050, 40, 20, 30));
  uint8_t tail[PLAT_LEVEL_TAIL_MOST];
  const uint32_t count = PlatLevelTail(&level, tail, PLAT_LEVEL_TAIL_MOST);
  heard.insert(heard.end(), tail, tail + count);
  EXPECT_EQ(heard.back(), 128);
  EXPECT_EQ(PlatLevelTail(&level, tail, PLAT_LEVEL_TAIL_MOST), 0u) << "a resting device needs no ramp";
  // the device plays silence, then the stream comes back elsewhere
  const std::vector<uint8_t> back = Feed(&level, Square(4000, 100, 20, 30));
  EXPECT_EQ(back.front(), 128);
  heard.insert(heard.end(), back.begin(), back.end());
  EXPECT_LE(LargestStep(128, heard), 2 * 20 + 1) << "only the tone's own edges";
}

TEST(AudioLevelTest, TheEndOfASilenceMeetsTheLevelTheDeviceIsAt) {
  // a song after a pause: its channels' rest level changes while nothing sounds
  PlatAudioLevel level;
  PlatLevelReset(&level);
  std::vector<uint8_t> in(30000, 60);
  std::fill(in.begin() + 20000, in.end(), 140);
  const std::vector<uint8_t> out = Feed(&level, in);
  EXPECT_LE(LargestStep(128, out), 1);
}

}  // namespace
