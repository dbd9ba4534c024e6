// SPDX-License-Identifier: GPL-3.0-or-later
// The module replay: timing, each effect, and where it departs from
// ProTracker.
#include <vector>

#include "tests/audio/sound_fixture.h"

namespace {

// Builds small modules in song_, runs them through the replay and checks the channel state against
// figures worked out beforehand. Cell() fills in the song, Start() loads and plays it, then
// MixToNextRow() and Mix() move it on by samples, while RowsRead() steps rows without mixing. At
// the default tempo a tick is 441 samples and a row six ticks, or 2646 samples. MixToNextRow()
// stops when a row has just been read, before its ticks have run, so many tests call it once more
// to see what a row's ticks did.
constexpr int kLongSample = 1;  // sample number of a long looped tone

class ReplayTest : public SoundTest {
 protected:
  // Cells have to be written before Start(), which turns the song into the resources that the
  // replay loads.
  TestModule song_;
  void SetUp() override {
    song_.samples.push_back(TestSample{BurstSample(2000, 80), 0, 2000, 0, 64});  // 1: loops
    song_.samples.push_back(TestSample{BurstSample(300, 80), 0, 0, 0, 40});     // 2: one-shot, volume 40
  }
  // Loads the song built in song_ and starts it.
  void Start() {
    Open(song_.Resources(kSong));
    ModLoad(kSong);
    ModPlay();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(Rec()->musicRunning, 1);
  }
  // Runs the row steps only (no mixing), returning the row each one read.
  std::vector<int> RowsRead(int steps) {
    std::vector<int> rows;
    for (int i = 0; i < steps; i++) {
      // Rows stay below 64, so position * 100 + row is unambiguous: 163 is position 1, row 63. It
      // is noted before the step, because the step moves the row on.
      rows.push_back(Rec()->position * 100 + Rec()->row);
      ModRowStep(Rec());
    }
    return rows;
  }
  MixChannel& Channel(int k) { return Rec()->channels[k]; }
};

TEST_F(ReplayTest, SpeedAndTempoSetTheSamplesPerTickAndRow) {
  // Parameters from 0x20 up set the tempo: 0x78 is 120, and 22050 * 2.5 / 120 = 459 after rounding
  // down, times 6 ticks = 2754. Smaller ones set the ticks per row: 5 * 441 = 2205. 0x20 is the
  // lowest tempo here.
  struct Case {
    int param;
    uint32_t perTick, perRow;
  } cases[] = {{0x7D, 441, 2646}, {0x05, 441, 2205}, {0x78, 459, 2754}, {0x06, 441, 2646}, {0xFF, 216, 1296},
               {0x20, 1722, 10332}, {0x01, 441, 441}};
  for (const Case& c : cases) {
    song_.Cell(0, 0, 0, 0, 0, CMD_SPEED, c.param);
    // song_ keeps its cells from one case to the next and only row 0 is overwritten; closing the
    // host lets Start() open it again with the new cell.
    RenderHostClose(&host_);
    Start();
    EXPECT_EQ(MixToNextRow(), 2646u) << "the first row is read after one row of samples";
    EXPECT_EQ(Rec()->samplesPerTick, c.perTick) << std::hex << c.param;
    EXPECT_EQ(Rec()->samplesPerRow, c.perRow) << std::hex << c.param;
    EXPECT_EQ(MixToNextRow(), c.perRow) << std::hex << c.param;
  }
}

TEST_F(ReplayTest, ARowHoldsSpeedTickStepsTheLastJustBeforeTheNextRow) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_VOLUME_SLIDE, 0x01);  // -1 per tick
  Start();
  MixToNextRow();
  EXPECT_EQ(Channel(0).noteVolume, 64);
  uint32_t mixed = 0;
  std::vector<int> volumes;
  // Mixing one sample at a time catches each change, and only changes are stored, so 2646 samples
  // leave seven values.
  while (mixed < 2646) {
    Mix(1);
    mixed++;
    if (volumes.empty() || volumes.back() != Channel(0).noteVolume) volumes.push_back(Channel(0).noteVolume);
  }
  // ticks at 441, 882, ..., 2646: the sixth just before the next row's read
  EXPECT_EQ(volumes, (std::vector<int>{64, 63, 62, 61, 60, 59, 58}));
}

TEST_F(ReplayTest, VolumeSlideA0FEmptiesTheNoteWithinARow) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_VOLUME_SLIDE, 0x0F);
  song_.Cell(0, 1, 0, 0, 0, CMD_VOLUME_SLIDE, 0x30);
  Start();
  MixToNextRow();
  Mix(441);
  EXPECT_EQ(Channel(0).noteVolume, 64 - 15);
  MixToNextRow();
  EXPECT_EQ(Channel(0).noteVolume, 0);  // 64 - 90, held at 0
  EXPECT_EQ(Channel(0).mixVolume, 0);
  Mix(441 * 2);
  EXPECT_EQ(Channel(0).noteVolume, 6);  // A30 raises by 3 per tick
  // The mixer gets a sixth of the note volume at full music volume: 6 / 6 = 1.
  EXPECT_EQ(Channel(0).mixVolume, 1);
}

TEST_F(ReplayTest, SetVolumeHoldsAtSixtyFour) {
  struct { int param; int volume; } cases[] = {{0x40, 64}, {0x41, 64}, {0x70, 64}, {0x20, 32}, {0x00, 0}};
  for (int i = 0; i < 5; i++) song_.Cell(0, i, 0, kLongSample, 428, CMD_SET_VOLUME, cases[i].param);
  Start();
  for (auto c : cases) {
    MixToNextRow();
    EXPECT_EQ(Channel(0).noteVolume, c.volume) << std::hex << c.param;
    // The first 64 is the music volume, out of 64; the 6 is the channel divisor. Integer division
    // gives 10 for volume 64, 5 for 32 and 0 for 0.
    EXPECT_EQ(Channel(0).mixVolume, c.volume * 64 / 64 / 6);
  }
}

TEST_F(ReplayTest, ANoteWithoutSampleNumberReplaysTheLastSampleKeepingItsVolume) {
  // Sample 2 has its own volume of 40, so finding 32 after the next note shows that the note did
  // not reload it.
  song_.Cell(0, 0, 0, 2, 428, CMD_SET_VOLUME, 0x20);
  song_.Cell(0, 1, 0, 0, 214);
  Start();
  MixToNextRow();
  EXPECT_EQ(Channel(0).noteVolume, 32);
  Mix(1000);
  MixToNextRow();
  EXPECT_EQ(ModLinks()->channels[0].sample, &Rec()->samples[1]);
  EXPECT_EQ(Channel(0).period, 214);
  EXPECT_EQ(Channel(0).frequency, 7093789u / 428);
  EXPECT_EQ(Channel(0).noteVolume, 32);
  EXPECT_EQ(Channel(0).active, 1);
  // Positions carry 12 fraction bits, so this is less than two bytes into the sample.
  EXPECT_LT(Channel(0).position, 2u * 4096);  // restarted
}

TEST_F(ReplayTest, ASampleNumberAloneSetsTheVolumeOfTheChannelsSample) {
  song_.Cell(0, 0, 0, 1, 428, CMD_SET_VOLUME, 0x10);
  song_.Cell(0, 1, 0, 2, 0);  // no note: the channel's record (sample 1) gives the volume
  song_.Cell(0, 2, 0, 0, 300);  // the last sample given (2) plays
  Start();
  MixToNextRow();
  EXPECT_EQ(Channel(0).noteVolume, 16);
  MixToNextRow();
  // 64 is sample 1's volume; sample 2 would have given 40. The next row plays sample 2 but still
  // keeps 64, as its note has no sample number.
  EXPECT_EQ(Channel(0).noteVolume, 64);
  MixToNextRow();
  EXPECT_EQ(ModLinks()->channels[0].sample, &Rec()->samples[1]);
  EXPECT_EQ(Channel(0).noteVolume, 64);
}

TEST_F(ReplayTest, APeriodOutsideTheTablePlaysAsIsAndHasNoArpeggioBase) {
  song_.Cell(0, 0, 0, kLongSample, 3500, CMD_ARPEGGIO, 0x37);
  Start();
  MixToNextRow();
  EXPECT_EQ(Channel(0).frequency, 1013u);  // 7093789 / 7000
  EXPECT_EQ(Rec()->tracks.param[0], 0);    // no base note: nothing to run
  // 2000 samples cover four ticks, enough for an arpeggio to have changed the period if one were
  // running.
  Mix(2000);
  EXPECT_EQ(Channel(0).period, 3500);
}

TEST_F(ReplayTest, ArpeggioStepsBaseBaseXYBaseX) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_ARPEGGIO, 0x47);
  Start();
  MixToNextRow();
  const int base = 24;  // 428 in finetune row 0
  EXPECT_EQ(Rec()->tracks.arpBase[0], base);
  std::vector<uint16_t> periods;
  for (int tick = 0; tick < 6; tick++) {
    Mix(441);
    periods.push_back(Channel(0).period);
  }
  const uint16_t* table = Rec()->periodTable;
  // 0x47 means 4 and 7 semitones above the base, as steps in the period table. The first tick
  // plays the base once extra, then base, +4, +7 repeats.
  EXPECT_EQ(periods, (std::vector<uint16_t>{table[base], table[base], table[base + 4], table[base + 7], table[base],
                                            table[base + 4]}));
}

TEST_F(ReplayTest, PatternLoopE60ToE62PlaysTheRowsThreeTimes) {
  song_.Cell(0, 1, 1, 0, 0, CMD_EXTENDED, 0x60);
  // The loop start is set on track 1 and the loop command is on track 2, so the two share one loop
  // start. E62 goes back twice, which makes three passes over rows 1 to 3.
  song_.Cell(0, 3, 2, 0, 0, CMD_EXTENDED, 0x62);
  Start();
  EXPECT_EQ(RowsRead(12), (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5}));
}

TEST_F(ReplayTest, PatternLoopFromRowZeroWrapsTheRowByte) {
  song_.Cell(0, 0, 0, 0, 0, CMD_EXTENDED, 0x60);
  song_.Cell(0, 1, 0, 0, 0, CMD_EXTENDED, 0x61);
  Start();
  // E61 goes back once, and the row read next has to be row 0 itself, the lowest possible loop
  // start.
  EXPECT_EQ(RowsRead(5), (std::vector<int>{0, 1, 0, 1, 2}));
}

TEST_F(ReplayTest, BreakInTrackZeroSkipsTheOtherTracksAndGoesToTheNextPosition) {
  song_.positions = {0, 1};
  song_.Cell(0, 0, 0, 0, 0, CMD_PATTERN_BREAK, 0x00);
  for (int k = 1; k < 4; k++) song_.Cell(0, 0, k, kLongSample, 428);
  song_.Cell(1, 5, 0, kLongSample, 428);
  Start();
  MixToNextRow();
  for (int k = 1; k < 4; k++) EXPECT_EQ(Channel(k).active, 0) << k;
  // Position and row name the row to be read next, so the break already shows once row 0 has been
  // read.
  EXPECT_EQ(Rec()->position, 1);
  EXPECT_EQ(Rec()->row, 0);
}

TEST_F(ReplayTest, BreakRowIsAPlainNumberAndPastTheEndIsRowZero) {
  // ProTracker reads this parameter as two decimal digits, so 0x10 would be row 10; here it is row
  // 16, giving 116. 0x3F is row 63, the last one, and 0x40 already falls back to row 0.
  struct { int param; int next; } cases[] = {{0x10, 116}, {0x05, 105}, {0x3F, 163}, {0x40, 100}, {0x99, 100}};
  for (auto c : cases) {
    song_.positions = {0, 1};
    song_.Cell(1, 63, 0, 0, 0);
    song_.Cell(0, 0, 3, 0, 0, CMD_PATTERN_BREAK, c.param);
    RenderHostClose(&host_);
    Start();
    EXPECT_EQ(RowsRead(2), (std::vector<int>{0, c.next})) << std::hex << c.param;
  }
}

TEST_F(ReplayTest, PositionJumpBeyondTheSongGoesToPositionZero) {
  song_.positions = {0, 1, 0};
  song_.Cell(0, 2, 0, 0, 0, CMD_POSITION_JUMP, 1);
  // The song has three positions, so 9 is out of range and the replay goes to position 0 instead
  // of reading position 2.
  song_.Cell(1, 1, 0, 0, 0, CMD_POSITION_JUMP, 9);
  Start();
  EXPECT_EQ(RowsRead(6), (std::vector<int>{0, 1, 2, 100, 101, 0}));
}

TEST_F(ReplayTest, TheSongRestartsAtPositionZeroAfterItsLastRow) {
  song_.positions = {0, 0};
  song_.Cell(0, 0, 0, kLongSample, 428);
  Start();
  // Two positions of 64 rows make 128 steps, so index 128 is the first row of the second round.
  std::vector<int> rows = RowsRead(130);
  EXPECT_EQ(rows[63], 63);
  EXPECT_EQ(rows[64], 100);
  EXPECT_EQ(rows[127], 163);
  EXPECT_EQ(rows[128], 0);
}

TEST_F(ReplayTest, PatternDelayHoldsTheRowForExtraSteps) {
  // The row counter has moved to 2 by the time the delay holds, so 2 is noted three times: two
  // steps only count the delay down and the third reads the row.
  song_.Cell(0, 1, 0, 0, 0, CMD_EXTENDED, 0xE2);
  Start();
  EXPECT_EQ(RowsRead(6), (std::vector<int>{0, 1, 2, 2, 2, 3}));
}

TEST_F(ReplayTest, FinetuneTakesThePeriodFromItsRow) {
  // The written period names a note in finetune row 0, and the same note is then taken from the
  // sample's row. Only the low four bits count: 0xF1 gives the same 425 as 0x01. 8 to 15 are the
  // negative finetunes, hence the larger periods 453 and 431.
  struct { uint8_t finetuneByte; uint16_t period; } cases[] = {{0x00, 428}, {0x01, 425}, {0x07, 407}, {0x08, 453},
                                                             {0x0F, 431}, {0xF1, 425}};
  for (auto c : cases) {
    song_.samples[0].finetune = c.finetuneByte;
    song_.Cell(0, 0, 0, kLongSample, 428);
    RenderHostClose(&host_);
    Start();
    MixToNextRow();
    EXPECT_EQ(Channel(0).period, c.period) << int(c.finetuneByte);
  }
}

TEST_F(ReplayTest, SetFinetuneCommandLastsWhileTheModuleIsLoaded) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_EXTENDED, 0x51);
  // This note has neither a sample number nor a command, so 425 can only come from the finetune
  // that row 0 left in the sample's record.
  song_.Cell(0, 1, 0, 0, 428);
  Start();
  MixToNextRow();
  EXPECT_EQ(Rec()->samples[0].finetune, 1);
  MixToNextRow();
  EXPECT_EQ(Channel(0).period, 425);
}

TEST_F(ReplayTest, PortamentoClampsAt54And1814AndFinePortamentoAt113And856) {
  // Plain portamento moves on each of the six ticks: 428 - 6 * 2 = 416. The fine form moves once
  // per row: 428 - 3 = 425, while 120 - 15 = 105 is held at 113. A parameter of 0 moves nothing.
  struct Case {
    int period, effect, param;
    uint16_t after;  // after one row
  } cases[] = {
      {100, CMD_PORTA_UP, 0xFF, 54},           {1700, CMD_PORTA_DOWN, 0xFF, 1814}, {428, CMD_PORTA_UP, 2, 416},
      {120, CMD_EXTENDED, 0x1F, 113},          {850, CMD_EXTENDED, 0x2F, 856},     {428, CMD_EXTENDED, 0x13, 425},
      {428, CMD_PORTA_DOWN, 0, 428},
  };
  for (const Case& c : cases) {
    song_.Cell(0, 0, 0, kLongSample, c.period, c.effect, c.param);
    RenderHostClose(&host_);
    Start();
    MixToNextRow();
    // The second call lets the ticks of row 0 run; row 1 is empty and leaves the period alone.
    MixToNextRow();
    EXPECT_EQ(Channel(0).period, c.after) << c.period << " " << c.effect << " " << c.param;
  }
}

TEST_F(ReplayTest, TonePortamentoSlidesToTheTargetWithoutRestarting) {
  song_.Cell(0, 0, 0, kLongSample, 428);
  song_.Cell(0, 1, 0, kLongSample, 400, CMD_TONE_PORTA, 0x08);
  song_.Cell(0, 2, 0, 0, 0, CMD_TONE_PORTA, 0x00);
  Start();
  MixToNextRow();
  Mix(1000);
  MixToNextRow();
  EXPECT_EQ(Channel(0).period, 428);  // no note started
  // 1539 is the step per output sample at period 428. A restarted sample would be near 0, far
  // below half of what 1000 samples cover.
  EXPECT_GT(Channel(0).position, 1000u * 1539 / 2);
  MixToNextRow();
  // The ticks of row 1 give 420, 412, 404 and then 400, where 396 would pass the target. Row 2 has
  // only just been read.
  EXPECT_EQ(Channel(0).period, 400);  // 8 a tick, held at the target
}

TEST_F(ReplayTest, VibratoStaysInThePeriod) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_VIBRATO, 0x48);
  Start();
  MixToNextRow();
  uint16_t period = 428;
  int position = 0;
  for (int tick = 0; tick < 6; tick++) {
    Mix(441);
    // Each offset is added to the period the last tick left, whereas ProTracker adds it to the
    // note's own period. 0x48 gives a table step of 4 and a depth of 8.
    period = uint16_t(period + ((Rec()->vibratoTable[position] * 8) >> 7));
    position += 4;
    EXPECT_EQ(Channel(0).period, period) << tick;
  }
  EXPECT_GT(Channel(0).period, 428);  // it wandered up and did not come back
}

TEST_F(ReplayTest, NoteCutEmptiesTheVolumeAfterItsTicks) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_EXTENDED, 0xC2);
  Start();
  MixToNextRow();
  Mix(441);
  EXPECT_EQ(Channel(0).noteVolume, 64);
  Mix(441);
  EXPECT_EQ(Channel(0).noteVolume, 0);
}

TEST_F(ReplayTest, DelayedNoteStartsAfterItsTicksAtFullVolumeWithoutFinetune) {
  song_.samples[1].finetune = 3;
  song_.Cell(0, 0, 0, 2, 428, CMD_EXTENDED, 0xD3);
  song_.Cell(0, 1, 0, 0, 0, CMD_EXTENDED, 0xD2);  // no note in its row: nothing starts
  Start();
  MixToNextRow();
  EXPECT_EQ(Channel(0).active, 0);
  Mix(441 * 2);
  EXPECT_EQ(Channel(0).active, 0);
  Mix(441);
  EXPECT_EQ(Channel(0).active, 1);
  EXPECT_EQ(Channel(0).period, 428);
  // The delayed start takes neither the sample's volume of 40 nor its finetune of 3, which would
  // have changed the period from 428.
  EXPECT_EQ(Channel(0).noteVolume, 64);
  EXPECT_EQ(Channel(0).mixVolume, 10);
  ModStop();
  ModPlay();
  MixToNextRow();
  Mix(441 * 3);
  // Playing resumes at row 1, which has no note. Had it gone back to row 0, the delayed note would
  // be sounding by this third tick.
  EXPECT_EQ(Channel(0).active, 0);
}

TEST_F(ReplayTest, RetriggerRestartsTheSampleEveryNTicks) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_EXTENDED, 0x92);
  Start();
  MixToNextRow();
  Mix(441);
  // One tick moves the position by 441 * 1539, so passing 400 * 1539 shows that the first tick did
  // not restart the sample.
  EXPECT_GT(Channel(0).position, 400u * 1539);
  Mix(441);  // the second tick step restarts it
  EXPECT_LT(Channel(0).position, 2u * 1539);
}

TEST_F(ReplayTest, TremoloMovesTheVolumeWithinOneAnd63) {
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_SET_VOLUME, 0x3E);
  // 0x8F moves 8 table entries per tick at depth 15. Each change is added to the held volume of
  // the tick before, so the last value is 63 - 42 = 21 and not 62 - 42 = 20.
  song_.Cell(0, 1, 0, 0, 0, CMD_TREMOLO, 0x8F);
  Start();
  MixToNextRow();
  MixToNextRow();
  std::vector<int> volumes;
  for (int tick = 0; tick < 6; tick++) {
    Mix(441);
    volumes.push_back(Channel(0).noteVolume);
  }
  // +0, +42, +59, +42 held at 63; the wave turns: -0, -42
  EXPECT_EQ(volumes, (std::vector<int>{62, 63, 63, 63, 63, 21}));
  EXPECT_EQ(Channel(0).mixVolume, 21 * 64 * 64 / 4096 / 6);
}

TEST_F(ReplayTest, SampleOffsetStartsInsideTheSampleOrAtItsStartWhenPastIt) {
  // The parameter counts blocks of 256 bytes: 4 * 256 = 1024.
  song_.Cell(0, 0, 0, kLongSample, 428, CMD_SAMPLE_OFFSET, 0x04);
  song_.Cell(0, 1, 0, kLongSample, 428, CMD_SAMPLE_OFFSET, 0x20);  // 8192 > 2000
  Start();
  MixToNextRow();
  EXPECT_EQ(ModLinks()->channels[0].start, ModLinks()->sampleData[0] + 1024);
  MixToNextRow();
  EXPECT_EQ(ModLinks()->channels[0].start, ModLinks()->sampleData[0]);
}

TEST_F(ReplayTest, PitchFollowsThePeriodAndNeverDividesByZero) {
  Open();
  // The frequency is 7093789 / (2 * period) and the step is frequency * 4096 / 22050: 428 gives
  // 8287, then 1539. Period 0 gives the same results as 1. At that frequency the product with 4096
  // is about 14.5 billion, more than 32 bits can hold.
  struct { uint16_t period; uint32_t frequency, step; } cases[] = {
      {428, 8287, 1539}, {214, 16574, 3078}, {856, 4143, 769}, {1, 3546894, 658869}, {0, 3546894, 658869}};
  for (auto c : cases) {
    ModSetPitch(Rec(), 0, c.period);
    EXPECT_EQ(Channel(0).frequency, c.frequency) << c.period;
    EXPECT_EQ(Channel(0).step, c.step) << c.period;
  }
}

TEST_F(ReplayTest, MusicVolumeScalesNewVolumesOnly) {
  song_.Cell(0, 0, 0, kLongSample, 428);
  song_.Cell(0, 2, 0, 0, 0, CMD_SET_VOLUME, 0x40);
  Start();
  MixToNextRow();
  EXPECT_EQ(Channel(0).mixVolume, 10);
  ModSetVolume(32);
  MixToNextRow();
  EXPECT_EQ(Channel(0).mixVolume, 10);  // a sounding note keeps its volume
  MixToNextRow();
  // The volume command in row 2 is the first to use the new music volume: 64 * 32 / 64 / 6 = 5.
  EXPECT_EQ(Channel(0).mixVolume, 5);
}

}  // namespace
