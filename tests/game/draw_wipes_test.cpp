// SPDX-License-Identifier: GPL-3.0-or-later
// The row and column wipes: their order, their ten frames, a null source,
// and the screen manager running them tick by tick.
#include "game/frontend/frontend.h"
#include "tests/game/draw_fixture.h"

namespace {
// Starts row and column wipes and checks which lines of the 160 x 160 frame show the source after
// each frame. The start call draws the first frame itself and leaves wipeStep at 16; nine continue
// calls finish the wipe, ending at 160 with the active flag cleared. Between calls the state lives
// in rec and in GameLink's wipe pointers. Revealed reads the lines off the screen, and Expected
// works out which ones should be there.
class Wipes : public DrawRig {
 protected:
  void SetUp() override {
    DrawRig::SetUp();
    // Values 100 to 106 differ from both the fill of 50 and a cleared 0, so a revealed line can't
    // be confused with either.
    for (int i = 0; i < 160 * 160; i++) buffer.data()[i] = static_cast<uint8_t>(100 + i % 7);
  }
  // Rows (or columns) of the frame that hold the source, marked 1.
  std::vector<int> Revealed(bool rows, const uint8_t* source) {
    std::vector<int> lines(160, 0);
    for (int k = 0; k < 160; k++) {
      bool all = true;
      for (int m = 0; m < 160 && all; m++) {
        int x = rows ? m : k, y = rows ? k : m;
        // A null source stands for zeros. One differing pixel is enough to count the whole line as
        // not revealed.
        all = At(x, y) == (source != nullptr ? source[y * 160 + x] : 0);
      }
      lines[k] = all ? 1 : 0;
    }
    return lines;
  }
  // The lines a wipe has revealed after `frames` frames.
  static std::vector<int> Expected(int frames) {
    std::vector<int> lines(160, 0);
    for (int s = 0; s < 16 * frames && s < 160; s += 2) lines[s] = lines[159 - s] = 1;
    return lines;
  }
};
}  // namespace

TEST_F(Wipes, RowWipeRevealsEightPairsAFrameAndEndsAfterTen) {
  DrawStartRowWipe(Pixels(), buffer.data());
  EXPECT_EQ(rec->rowWipeActive, 1);
  EXPECT_EQ(rec->columnWipeActive, 0);
  EXPECT_EQ(rec->wipe.wipeStep, 16);
  std::vector<int> first = Revealed(true, buffer.data());
  EXPECT_EQ(first, Expected(1));
  EXPECT_EQ(first[14], 1);
  EXPECT_EQ(first[145], 1);
  EXPECT_EQ(first[16], 0);
  EXPECT_EQ(first[143], 0);
  EXPECT_EQ(At(0, -1), 50);  // the border is left alone
  EXPECT_EQ(At(-1, 0), 50);
  for (int frame = 2; frame <= 10; frame++) {
    // Checked before each call, so the flag must survive the ninth frame and drop only with the
    // tenth.
    EXPECT_EQ(rec->rowWipeActive, 1) << frame;
    DrawContinueRowWipe();
    EXPECT_EQ(Revealed(true, buffer.data()), Expected(frame)) << frame;
  }
  EXPECT_EQ(rec->rowWipeActive, 0);
  EXPECT_EQ(rec->wipe.wipeStep, 160);
  EXPECT_EQ(At(0, 160), 50);
}

TEST_F(Wipes, ANullSourceClearsTheFrameInTheSameOrder) {
  DrawStartRowWipe(Pixels(), nullptr);
  EXPECT_EQ(Revealed(true, nullptr), Expected(1));
  for (int frame = 2; frame <= 10; frame++) DrawContinueRowWipe();
  EXPECT_EQ(Revealed(true, nullptr), Expected(10));
  EXPECT_EQ(rec->rowWipeActive, 0);
  Screen(240, 320);
  DrawStartColumnWipe(Pixels(), nullptr);
  EXPECT_EQ(Revealed(false, nullptr), Expected(1));
  for (int frame = 2; frame <= 10; frame++) DrawContinueColumnWipe();
  EXPECT_EQ(Revealed(false, nullptr), Expected(10));
}

TEST_F(Wipes, ColumnWipeRevealsColumnsFromBothSides) {
  DrawStartColumnWipe(Pixels(), buffer.data());
  EXPECT_EQ(rec->columnWipeActive, 1);
  EXPECT_EQ(Revealed(false, buffer.data()), Expected(1));
  EXPECT_EQ(At(0, 0), buffer.data()[0]);
  // Column 1 is the mirror of step 158, so it appears only in the last frame.
  EXPECT_EQ(At(1, 0), 50);
  EXPECT_EQ(At(159, 159), buffer.data()[159 * 160 + 159]);
  for (int frame = 2; frame <= 10; frame++) DrawContinueColumnWipe();
  EXPECT_EQ(Revealed(false, buffer.data()), Expected(10));
  EXPECT_EQ(rec->columnWipeActive, 0);
  EXPECT_EQ(rec->wipe.wipeStep, 160);
}

TEST_F(Wipes, StartingOneWipeCancelsTheOther) {
  DrawStartRowWipe(Pixels(), buffer.data());
  DrawStartColumnWipe(Pixels(), buffer.data());
  EXPECT_EQ(rec->rowWipeActive, 0);
  EXPECT_EQ(rec->columnWipeActive, 1);
  // Both wipes share this step, so the second start begins again from its own first frame.
  EXPECT_EQ(rec->wipe.wipeStep, 16);
  DrawStartRowWipe(Pixels(), nullptr);
  EXPECT_EQ(rec->rowWipeActive, 1);
  EXPECT_EQ(rec->columnWipeActive, 0);
  EXPECT_EQ(GameLink()->wipeSource, nullptr);
  EXPECT_EQ(GameLink()->wipeTarget, Pixels());
}

TEST_F(Wipes, AStepOutOfRangeEndsTheWipeWithoutDrawing) {
  rec->rowWipeActive = 1;
  rec->wipe.wipeStep = -4;
  // With a valid target and a null source, a step that was carried out would clear lines to 0 and
  // show in the comparison.
  GameLink()->wipeTarget = Pixels();
  std::vector<uint8_t> before(screen.bytes);
  DrawContinueRowWipe();
  EXPECT_EQ(rec->rowWipeActive, 0);
  rec->columnWipeActive = 1;
  // The same check above the range, where 160 is the end.
  rec->wipe.wipeStep = 30000;
  DrawContinueColumnWipe();
  EXPECT_EQ(rec->columnWipeActive, 0);
  EXPECT_EQ(screen.bytes, before);
}

TEST_F(Wipes, TheGameTickRunsARowWipeToItsEnd) {
  ASSERT_EQ(GamePages()->rowWipeStep, DrawContinueRowWipe);
  ASSERT_EQ(GamePages()->columnWipeStep, DrawContinueColumnWipe);
  DrawStartRowWipe(Pixels(), buffer.data());
  int ticks = 0;
  // The limit of 20 ends the loop even if the flag never clears.
  while (rec->rowWipeActive != 0 && ticks < 20) {
    GameTick();
    ticks++;
  }
  // The start call already drew the first of the ten frames, and each tick draws one more.
  EXPECT_EQ(ticks, 9);
  EXPECT_EQ(Revealed(true, buffer.data()), Expected(10));
}
