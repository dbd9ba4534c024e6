// SPDX-License-Identifier: GPL-3.0-or-later
// A recorded session reads back as the headless script of the same input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/platform/backend.h"
#include "engine/platform/headless.h"
#include "tests/common/scratch.h"

// Writes a list of platform messages through the recorder, reads the file back and parses it as a
// headless script, then compares the steps one by one. The recorder must be closed before the file
// is read, and the script must parse before its steps mean anything.
TEST(InputRecord, RecordedMessagesParseBackAsTheSameSteps) {
  ScratchDir dir("quib-record");
  const std::string path = dir.path + "/record.txt";
  ASSERT_TRUE(PlatRecordOpen(path));
  const PlatMessage messages[] = {
      {PMSG_KEY_DOWN, VK_RIGHT, 0, 0}, {PMSG_TIMER, 0, 0, 0},       {PMSG_TIMER, 0, 0, 0},
      {PMSG_KEY_UP, VK_RIGHT, 0, 0},   {PMSG_MOUSE_DOWN, 0, 120, 160}, {PMSG_MOUSE_MOVE, 0, 121, 161},
      {PMSG_TIMER, 0, 0, 0},           {PMSG_MOUSE_UP, 0, 121, 161}, {PMSG_ACTIVATE, 0, 0, 0},
      {PMSG_ACTIVATE, 2, 0, 0},        {PMSG_PAINT, 0, 0, 0},        {PMSG_CLOSE, 0, 0, 0},
  };
  for (const PlatMessage& m : messages) PlatRecordMessage(m);
  PlatRecordClose();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<HeadlessStep> steps;
  std::string error;
  ASSERT_TRUE(HeadlessParseScript(text.str(), &steps, &error)) << error;
  // The tick is 1 plus the timer messages recorded so far: the first press comes before any timer,
  // the release after two, so 1 and 3. Timers make no step of their own, nor do the paint and the
  // activation with value 2, so twelve messages leave seven steps. A lift carries no position and
  // reads back as 0,0.
  struct Want {
    uint32_t tick;
    HeadlessVerb verb;
    uint8_t key;
    int16_t x, y;
  } want[] = {{1, HS_DOWN, VK_RIGHT, 0, 0}, {3, HS_UP, VK_RIGHT, 0, 0}, {3, HS_TOUCH, 0, 120, 160},
              {3, HS_MOVE, 0, 121, 161},    {4, HS_LIFT, 0, 0, 0},        {4, HS_BLUR, 0, 0, 0},
              {4, HS_QUIT, 0, 0, 0}};
  // Stops here on a different count, because the loop below indexes both lists together.
  ASSERT_EQ(steps.size(), std::size(want));
  for (size_t i = 0; i < steps.size(); i++) {
    EXPECT_EQ(steps[i].tick, want[i].tick) << i;
    EXPECT_EQ(steps[i].verb, want[i].verb) << i;
    EXPECT_EQ(steps[i].key, want[i].key) << i;
    EXPECT_EQ(steps[i].x, want[i].x) << i;
    EXPECT_EQ(steps[i].y, want[i].y) << i;
  }
}
