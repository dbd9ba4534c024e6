// SPDX-License-Identifier: GPL-3.0-or-later
// The level of the stream a speaker hears. The mixer's bytes rest wherever
// its channels leave them (0 with every volume at 0, about 60 in play), far
// from the device's silence at 128. The bytes reach the device shifted by a
// whole number of levels that moves slowly, by one level at a time, so
// that the stream's mean sits at 128; where the stream starts, comes back
// after a stop, or leaves a silence, the shift is set so that its first byte
// meets the level the device is at, and a stop ends on a ramp down to 128.
// No edge of the stream reaches the speaker as a step.
#include <cstdlib>

#include "engine/platform/backend.h"

namespace {

enum : int32_t {
  LEVEL_SILENCE = 128,      // the device's rest
  LEVEL_HIGH = 255,
  MEAN_FRACTION = 16,       // bits of the mean below a level
  MEAN_ONE = 1 << MEAN_FRACTION,
  MEAN_SHIFT = 12,          // the mean follows the bytes over 4,096 samples (0.19 s at 22,050 Hz)
  SLEW_SAMPLES = 64,        // the shift moves one level at most this often
  SILENT_RUN = 1024,        // unchanged bytes that make a silence (46 ms: longer than any tone's half wave)
  TAIL_SAMPLES_PER_LEVEL = 4,
};

// The shift that would put the stream's mean on the device's silence.
int32_t CentringShift(const PlatAudioLevel& level) {
  return LEVEL_SILENCE - (level.mean + MEAN_ONE / 2) / MEAN_ONE;
}

// The stream (re)starts at byte x: it is met where the device is.
void Meet(PlatAudioLevel* level, uint8_t x) {
  level->mean = int32_t(x) * MEAN_ONE;
  level->shift = int32_t(level->last) - int32_t(x);
  level->resting = 0;
  level->slewWait = SLEW_SAMPLES;
}

}  // namespace

void PlatLevelReset(PlatAudioLevel* level) {
  *level = PlatAudioLevel{};
  level->last = LEVEL_SILENCE;
  level->resting = 1;
}

void PlatLevelFeed(PlatAudioLevel* level, const uint8_t* in, uint8_t* out, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t x = in[i];
    if (level->resting != 0 || (level->sameRun >= SILENT_RUN && x != level->lastIn)) Meet(level, x);
    level->sameRun = x == level->lastIn ? level->sameRun + 1 : 0;
    level->lastIn = x;
    level->mean += (int32_t(x) * MEAN_ONE - level->mean) >> MEAN_SHIFT;
    // one level toward the centring shift now and then, never back and forth
    const int32_t want = CentringShift(*level);
    if (level->slewWait > 0) level->slewWait--;
    if (level->slewWait == 0 && std::abs(want - level->shift) > 1) {
      level->shift += want > level->shift ? 1 : -1;
      level->slewWait = SLEW_SAMPLES;
    }
    int32_t y = int32_t(x) + level->shift;
    y = y < 0 ? 0 : y > LEVEL_HIGH ? LEVEL_HIGH : y;
    out[i] = uint8_t(y);
    level->last = uint8_t(y);
  }
}

void PlatLevelQueue(PlatAudioLevel* level, const uint8_t* data, uint32_t bytes, PlatAudioPut put) {
  uint8_t piece[PLAT_LEVEL_PIECE];
  for (uint32_t done = 0; done < bytes;) {
    const uint32_t count = bytes - done < PLAT_LEVEL_PIECE ? bytes - done : uint32_t(PLAT_LEVEL_PIECE);
    PlatLevelFeed(level, data + done, piece, count);
    put(piece, count);
    done += count;
  }
}

void PlatLevelStop(PlatAudioLevel* level, PlatAudioPut put) {
  uint8_t tail[PLAT_LEVEL_TAIL_MOST];
  const uint32_t count = PlatLevelTail(level, tail, PLAT_LEVEL_TAIL_MOST);
  if (count > 0) put(tail, count);
}

uint32_t PlatLevelTail(PlatAudioLevel* level, uint8_t* out, uint32_t most) {
  if (level->resting != 0) return 0;
  const int32_t from = level->last;
  const uint32_t levels = uint32_t(std::abs(from - LEVEL_SILENCE));
  uint32_t count = levels * TAIL_SAMPLES_PER_LEVEL;
  if (count > most) count = most;
  for (uint32_t i = 0; i < count; i++) {
    // from just past the last byte to the silence itself
    out[i] = uint8_t(from + (LEVEL_SILENCE - from) * int32_t(i + 1) / int32_t(count));
  }
  level->last = LEVEL_SILENCE;
  level->resting = 1;
  return count;
}
