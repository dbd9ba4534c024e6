// SPDX-License-Identifier: GPL-3.0-or-later
// The replay's row step: reads one pattern row, sets up each track's effect
// and starts its note.
#include "game/sound/sound.h"

namespace {

// ModMix calls ModRowStep, with the SoundGuard held, each time a row's worth of samples has been
// mixed. The row's cells go to PlayTrack in track order, which unpacks a cell, runs its command,
// then applies fine volume, starts the note and sets the volume, in that order, because the
// command decides what the later steps do. CellPlay carries those decisions within the cell, while
// TrackState keeps the effect after the row. A position jump or pattern break ends the row at
// once, so the tracks after it are not played.
enum : int {
  FINE_PORTA_HIGH = 113,   // fine portamento limits, applied as a note starts
  FINE_PORTA_LOW = 856,
  NO_SAMPLE = -1,
};

// One pattern cell, unpacked.
struct Cell {
  int sample;        // 0..30, or NO_SAMPLE
  uint16_t period;   // 0: none
  uint8_t command;   // CMD_*
  uint8_t param;
};

// What a cell's command leaves for the rest of the track's step.
struct CellPlay {
  int sample;        // the sample a note would use, or NO_SAMPLE
  bool newSample;    // the cell named a sample: the note volume is set from it
  uint16_t offset;   // 9xx: bytes into the sample
};

// The sample number is split between the high halves of bytes 0 and 2. Bytes 11 AC 2F 40 (hex)
// give number 0x12 = 18, so sample 17, period 0x1AC = 428, command 15 and parameter 64.
Cell ReadCell(const uint8_t* bytes) {
  Cell cell{};
  const int number = (bytes[0] & 0xF0) | (bytes[2] >> 4);
  // Numbers count from 1 in the data and from 0 here; 0 or a number past the last sample means
  // none.
  cell.sample = number >= 1 && number <= MOD_SAMPLES ? number - 1 : NO_SAMPLE;
  cell.period = static_cast<uint16_t>((bytes[0] & 0x0F) << 8 | bytes[1]);
  cell.command = bytes[2] & 0x0F;
  cell.param = bytes[3];
  return cell;
}

// The row's 16 bytes; null when the pattern lies outside the loaded data
// (its cells then read as empty).
const uint8_t* RowAt(const SoundRecord* s, int pattern, int row) {
  const SoundLinks* links = ModLinks();
  const int bank = pattern / MOD_BANK_PATTERNS;
  if (bank >= MOD_BANKS || links->patternBanks[bank] == nullptr) return nullptr;
  // With 64 rows of 16 bytes, row 5 of pattern 2 starts at (2 * 64 + 5) * 16 = 2128.
  const uint32_t at = (uint32_t(pattern % MOD_BANK_PATTERNS) * MOD_ROWS + row) * MOD_ROW_BYTES;
  // The whole row must fit, so a bank cut short never gives a partly readable row.
  if (at + MOD_ROW_BYTES > links->patternBankSize[bank]) return nullptr;
  (void)s;
  return links->patternBanks[bank] + at;
}

// Only an exact match counts, and the first one wins. A count of MOD_NOTES searches just the
// untuned notes at the front of the table.
int FindPeriod(const SoundRecord* s, uint16_t period, int count) {
  for (int i = 0; i < count; i++) {
    if (s->periodTable[i] == period) return i;
  }
  return -1;
}

// A vibrato or tremolo wave from its start, speed x >> 4, depth x & 15.
void StartWave(uint8_t x, int8_t* position, uint8_t* sign, uint8_t* speed, uint8_t* depth) {
  *position = 0;
  *sign = 0;
  *speed = x >> 4;
  *depth = x & 15;
}

// After the last position the song starts over from the first.
void NextPosition(SoundRecord* s) {
  s->position = static_cast<uint8_t>(s->position + 1);
  if (s->position >= s->songLength) s->position = 0;
}

// The parameter's high half picks the effect, its low half is the value.
void Extended(SoundRecord* s, int k, const Cell& cell, CellPlay* play) {
  TrackState& t = s->tracks;
  const uint8_t high = cell.param >> 4;
  const uint8_t low = cell.param & 15;
  switch (high) {
    case EXT_FINE_PORTA_UP:
      t.effect[k] = FX_FINE_PORTA_UP;
      t.param[k] = low;
      break;
    case EXT_FINE_PORTA_DOWN:
      t.effect[k] = FX_FINE_PORTA_DOWN;
      t.param[k] = low;
      break;
    case EXT_FINETUNE:
      // This changes the loaded sample record itself, so it holds for later notes on every track,
      // and already for the note in this cell, which starts afterwards.
      if (play->sample != NO_SAMPLE) s->samples[play->sample].finetune = low;
      break;
    case EXT_LOOP:
      if (low == 0) {
        s->loopRow = s->row;
        break;
      }
      // The first pass loads the counter, later ones count it down, and at 0 the song goes on: a
      // value of 2 jumps back twice, so the rows are heard three times. Row and counter are shared
      // by all tracks. A loop to row 0 stores 255, which the 8-bit increment turns into 0.
      s->loopCount = static_cast<uint8_t>(s->loopCount == 0 ? low : s->loopCount - 1);
      if (s->loopCount != 0) s->row = static_cast<uint8_t>(s->loopRow - 1);  // the row's increment brings it back
      break;
    case EXT_RETRIGGER:
      t.retrigCounter[k] = 0;
      t.effect[k] = FX_RETRIGGER;
      t.param[k] = low;
      break;
    case EXT_FINE_VOLUME_UP:
    case EXT_FINE_VOLUME_DOWN:
      t.effect[k] = high == EXT_FINE_VOLUME_UP ? FX_FINE_VOLUME_UP : FX_FINE_VOLUME_DOWN;
      t.param[k] = low;
      // Otherwise PlayTrack would replace the volume FineVolume has just set with the sample's
      // own.
      play->newSample = false;
      break;
    case EXT_NOTE_CUT:
      t.effect[k] = FX_NOTE_CUT;
      t.param[k] = low;
      break;
    case EXT_NOTE_DELAY:
      t.effect[k] = FX_NOTE_DELAY;
      t.param[k] = low;
      // Cleared first, so that a delay in a cell without a playable note does not keep the note of
      // an earlier delay.
      t.delaySample[k] = NO_SAMPLE;
      if (cell.period != 0 && play->sample != NO_SAMPLE) {
        t.delayPeriod[k] = cell.period;
        t.delaySample[k] = static_cast<int8_t>(play->sample);
      }
      break;
    case EXT_PATTERN_DELAY:
      // ModRowStep uses this up: 3 makes the next three row steps pass without playing anything.
      s->patternDelay = low;
      break;
    default:
      break;
  }
}

// The cell's command; false when it ends the row (position jump, break).
bool Command(SoundRecord* s, int k, const Cell& cell, CellPlay* play) {
  TrackState& t = s->tracks;
  MixChannel& c = s->channels[k];
  const uint8_t x = cell.param;
  switch (cell.command) {
    case CMD_ARPEGGIO: {
      if (x == 0) {
        t.effect[k] = FX_NONE;
        break;
      }
      // Without a note in the cell, the arpeggio is built on the period the channel already has.
      // If that is not in the table, the effect stays as PlayTrack preset it, with parameter 0.
      const int base = FindPeriod(s, cell.period != 0 ? cell.period : c.period, MOD_PERIODS);
      if (base < 0) break;
      t.arpBase[k] = static_cast<int16_t>(base);
      t.effect[k] = FX_ARPEGGIO;
      t.param[k] = x;
      t.arpCounter[k] = 0;
      break;
    }
    case CMD_PORTA_UP:
    case CMD_PORTA_DOWN:
    case CMD_TONE_PORTA_SLIDE:
    case CMD_VIBRATO_SLIDE:
    case CMD_VOLUME_SLIDE:
      // The command number is stored as the effect number, so these CMD_ values have to match
      // their FX_ counterparts.
      t.effect[k] = cell.command;
      t.param[k] = x;
      break;
    case CMD_TONE_PORTA:
      // A parameter of 0 keeps the earlier speed, and a cell without a period keeps the earlier
      // target. StartNote does not restart the channel for this effect, so the cell's note is only
      // the target.
      if (x != 0) t.portaSpeed[k] = x;
      t.effect[k] = FX_TONE_PORTA;
      t.param[k] = x;
      if (cell.period != 0) t.portaTarget[k] = cell.period;
      break;
    case CMD_VIBRATO:
      t.effect[k] = FX_VIBRATO;
      // A parameter of 0 carries the running wave on, with its position, speed and depth.
      if (x != 0) StartWave(x, &t.vibPosition[k], &t.vibSign[k], &t.vibSpeed[k], &t.vibDepth[k]);
      break;
    case CMD_TREMOLO:
      t.effect[k] = FX_TREMOLO;
      if (x != 0) StartWave(x, &t.tremPosition[k], &t.tremSign[k], &t.tremSpeed[k], &t.tremDepth[k]);
      break;
    case CMD_PAN:
      t.effect[k] = FX_NONE;
      break;
    case CMD_SAMPLE_OFFSET:
      play->offset = static_cast<uint16_t>(x * 256);
      // At most 255 * 256 = 65280, so it fits 16 bits. An offset at or past the sample's end plays
      // it from the start.
      if (play->sample != NO_SAMPLE && play->offset >= s->samples[play->sample].length) play->offset = 0;
      break;
    case CMD_POSITION_JUMP:
      s->position = x < s->songLength ? x : 0;
      s->row = 0;
      // ModRowStep returns without its own increment, so the row set here is the next one played.
      return false;
    case CMD_SET_VOLUME:
      c.noteVolume = static_cast<int8_t>(x > MIX_VOLUME_MAX ? uint8_t(MIX_VOLUME_MAX) : x);
      ModSetMixVolume(s, k);
      // The volume given in the cell wins over the sample's own.
      play->newSample = false;
      break;
    case CMD_PATTERN_BREAK:
      // the parameter is one plain number; past the last row it is row 0
      s->row = x < MOD_ROWS ? x : 0;
      NextPosition(s);
      return false;
    case CMD_EXTENDED:
      Extended(s, k, cell, play);
      break;
    case CMD_SPEED:
      // Up to 31 the parameter is a speed, in ticks per row, above that a tempo; a tempo set here
      // is thus at least 32 and cannot make the division below one by zero.
      if (x <= 31) {
        s->speed = x;
      } else {
        s->tempo = x;
      }
      // At a mix rate of 22050 and tempo 125 a tick is 22050 * 60 / 3000 = 441 samples, and at
      // speed 6 a row is 2646. ModMix reads both after this step, so they already apply to the
      // current row.
      s->samplesPerTick = uint32_t(s->mixRate) * 60 / (uint32_t(s->tempo) * 24);
      s->samplesPerRow = s->speed * s->samplesPerTick;
      break;
    default:
      break;
  }
  return true;
}

// Runs once per row, after Command has stored the effect; the result is held between 0 and
// MIX_VOLUME_MAX.
void FineVolume(SoundRecord* s, int k) {
  const uint8_t effect = s->tracks.effect[k];
  const int param = s->tracks.param[k];
  if ((effect != FX_FINE_VOLUME_UP && effect != FX_FINE_VOLUME_DOWN) || param == 0) return;
  MixChannel& c = s->channels[k];
  int volume = c.noteVolume;
  if (effect == FX_FINE_VOLUME_UP) {
    volume = volume + param > MIX_VOLUME_MAX ? MIX_VOLUME_MAX : volume + param;
  } else {
    volume = volume - param < 0 ? 0 : volume - param;
  }
  c.noteVolume = static_cast<int8_t>(volume);
  ModSetMixVolume(s, k);
}

void StartNote(SoundRecord* s, int k, const Cell& cell, const CellPlay& play) {
  const TrackState& t = s->tracks;
  if (cell.period == 0 || play.sample == NO_SAMPLE || t.effect[k] == FX_TONE_PORTA) return;
  // Command has put the note aside in delayPeriod and delaySample; with a delay of 0 it starts
  // right here.
  if (t.effect[k] == FX_NOTE_DELAY && t.param[k] != 0) return;
  if (ModLinks()->sampleData[play.sample] == nullptr) return;  // a missing sample stays silent
  ModStartChannel(s, k, play.sample, play.offset);
  int period = cell.period;
  const uint8_t finetune = s->samples[play.sample].finetune;
  if (finetune != 0) {
    const int note = FindPeriod(s, cell.period, MOD_NOTES);
    // The table has MOD_NOTES periods for each finetune, so the note's index is looked up in the
    // untuned row and read from the tuned one. A period not found there is played as it stands.
    if (note >= 0) period = s->periodTable[(finetune & 15) * MOD_NOTES + note];
  }
  if (t.effect[k] == FX_FINE_PORTA_UP && t.param[k] != 0) {
    // A smaller period is a higher pitch, so sliding up subtracts: 120 up by 15 would be 105 and
    // stops at 113.
    period = period - t.param[k] < FINE_PORTA_HIGH ? FINE_PORTA_HIGH : period - t.param[k];
  } else if (t.effect[k] == FX_FINE_PORTA_DOWN && t.param[k] != 0) {
    period = period + t.param[k] > FINE_PORTA_LOW ? FINE_PORTA_LOW : period + t.param[k];
  }
  ModSetPitch(s, k, static_cast<uint16_t>(period));
}

// One track of the row; false when its command ended the row.
bool PlayTrack(SoundRecord* s, int k, const uint8_t* bytes) {
  TrackState& t = s->tracks;
  const Cell cell = ReadCell(bytes);
  CellPlay play{cell.sample, false, 0};
  if (cell.sample != NO_SAMPLE) {
    play.newSample = true;
    t.lastSample[k] = static_cast<uint8_t>(cell.sample);
  } else if (cell.period != 0 && t.lastSample[k] < MOD_SAMPLES) {
    // A note without a sample number reuses the track's last sample, but newSample stays false, so
    // the channel keeps its volume.
    play.sample = t.lastSample[k];
  }
  if (cell.period != 0) t.lastPeriod[k] = cell.period;
  t.command[k] = static_cast<uint16_t>(cell.command << 8 | cell.param);
  // The default for commands that set no effect of their own, such as volume, speed or offset; it
  // also ends the effect of the previous row.
  t.effect[k] = FX_ARPEGGIO;
  t.param[k] = 0;
  // A note in the same cell as a jump or break is not started.
  if (!Command(s, k, cell, &play)) return false;
  FineVolume(s, k);
  StartNote(s, k, cell, play);
  if (play.newSample) {
    // Read after StartNote, from the channel and not the cell: a cell that names a sample without
    // a note takes the volume of the sample the channel is linked to.
    const ModSample* sample = ModLinks()->channels[k].sample;
    s->channels[k].noteVolume = static_cast<int8_t>(sample != nullptr ? sample->volume : uint8_t(MIX_VOLUME_MAX));
    ModSetMixVolume(s, k);
  }
  return true;
}

}  // namespace

void ModRowStep(SoundRecord* s) {
  static const uint8_t kEmptyRow[MOD_ROW_BYTES] = {};
  // Both are brought into range before they are used as indexes.
  if (s->row >= MOD_ROWS) s->row = 0;
  if (s->position >= MOD_POSITIONS) s->position = 0;
  const uint8_t* row = RowAt(s, s->positionTable[s->position], s->row);
  // The row was already moved on when the delay was set, so returning here holds back the next row
  // and plays nothing twice.
  if (s->patternDelay != 0) {
    s->patternDelay--;
    return;
  }
  if (row == nullptr) row = kEmptyRow;
  for (int k = 0; k < MOD_TRACKS; k++) {
    // The command that ended the row has set row and position itself; going on to the increment
    // would skip a row.
    if (!PlayTrack(s, k, row + k * 4)) return;
  }
  s->row = static_cast<uint8_t>(s->row + 1);
  if (s->row >= MOD_ROWS) {
    s->row = 0;
    NextPosition(s);
  }
}
