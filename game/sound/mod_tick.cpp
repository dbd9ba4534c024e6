// SPDX-License-Identifier: GPL-3.0-or-later
// The replay's tick step: every running effect of the four tracks, once per
// tick.
#include "game/sound/sound.h"

namespace {

enum : int {
  PORTA_UP_LIMIT = 54,      // the lowest period a portamento up reaches
  PORTA_DOWN_LIMIT = 1814,  // the highest a portamento down reaches
  WAVE_HALF = 31,           // last step of a vibrato or tremolo half wave
  TREMOLO_HIGH = 63,
  TREMOLO_LOW = 1,
};

// Counter 1, 2 and 3 play the base note, the base plus the high nibble and the base plus the low
// nibble: base 12 with parameter 0x47 gives notes 12, 16 and 19. A sum past the period table falls
// back to the base.
void Arpeggio(SoundRecord* s, int k) {
  TrackState& t = s->tracks;
  const int base = t.arpBase[k];
  if (base < 0 || base >= MOD_PERIODS) return;
  const uint8_t counter = t.arpCounter[k];
  int note = base;
  if (counter == 2) note = base + (t.param[k] >> 4);
  if (counter == 3) note = base + (t.param[k] & 15);
  if (note >= MOD_PERIODS) note = base;
  ModSetPitch(s, k, s->periodTable[note]);
  // The sample restarts on each arpeggio tick, not just when the note changes.
  s->channels[k].position = 0;
  t.arpCounter[k] = static_cast<uint8_t>(counter + 1 > 3 ? 1 : counter + 1);
}

void PortaUp(SoundRecord* s, int k) {
  // Worked out in int, so a large parameter goes below zero instead of wrapping, and the limit
  // catches it: 60 less 10 is 50, held to 54.
  int period = s->channels[k].period - s->tracks.param[k];
  if (period < PORTA_UP_LIMIT) period = PORTA_UP_LIMIT;
  ModSetPitch(s, k, static_cast<uint16_t>(period));
}

void PortaDown(SoundRecord* s, int k) {
  int period = s->channels[k].period + s->tracks.param[k];
  if (period > PORTA_DOWN_LIMIT) period = PORTA_DOWN_LIMIT;
  ModSetPitch(s, k, static_cast<uint16_t>(period));
}

void TonePorta(SoundRecord* s, int k) {
  const int period = s->channels[k].period;
  const int target = s->tracks.portaTarget[k];
  const int speed = s->tracks.portaSpeed[k];
  // The last step is cut short to land on the target: from 300 towards 290 at speed 16 the period
  // becomes 290, not 284, and then stays.
  if (period < target) {
    ModSetPitch(s, k, static_cast<uint16_t>(period + speed > target ? target : period + speed));
  } else if (period > target) {
    ModSetPitch(s, k, static_cast<uint16_t>(period - speed < target ? target : period - speed));
  }
}

// Moves a wave position on by its speed; past the half wave the sign flips.
void AdvanceWave(int8_t* position, uint8_t* sign, uint8_t speed) {
  int next = *position + speed;
  if (next > WAVE_HALF) {
    // Position 30 at speed 4 reaches 34 and goes on from 2 in the other half wave; the sign
    // toggles between 0 and 255.
    next -= 32;
    *sign = static_cast<uint8_t>(255 - *sign);
  }
  *position = static_cast<int8_t>(next);
}

// The change stays in the period: the pitch wanders up and back rather than
// swinging round a centre.
void Vibrato(SoundRecord* s, int k) {
  TrackState& t = s->tracks;
  // The mask keeps the table index within 0 to 31. A table value of 128 at depth 4 shifts the
  // period by 4.
  const uint16_t delta = static_cast<uint16_t>((s->vibratoTable[t.vibPosition[k] & WAVE_HALF] * t.vibDepth[k]) >> 7);
  const uint16_t period = s->channels[k].period;
  ModSetPitch(s, k, static_cast<uint16_t>(t.vibSign[k] == 0 ? period + delta : period - delta));
  AdvanceWave(&t.vibPosition[k], &t.vibSign[k], t.vibSpeed[k]);
}

void Tremolo(SoundRecord* s, int k) {
  TrackState& t = s->tracks;
  MixChannel& c = s->channels[k];
  const auto delta = static_cast<int8_t>((s->vibratoTable[t.tremPosition[k] & WAVE_HALF] * t.tremDepth[k]) >> 6);
  int volume = c.noteVolume;
  if (t.tremSign[k] == 0) {
    volume += delta;
    if (volume > TREMOLO_HIGH) volume = TREMOLO_HIGH;
  } else {
    volume -= delta;
    if (volume < TREMOLO_LOW) volume = TREMOLO_LOW;
  }
  // Stored back, so the next tick starts from this volume, not from the one before the tremolo.
  c.noteVolume = static_cast<int8_t>(volume);
  const ModSample* sample = ModLinks()->channels[k].sample;
  const int32_t sampleVolume = sample != nullptr ? sample->volume : uint8_t(MIX_VOLUME_MAX);
  // 4096 is 64 times 64, the full sample and music volumes, so with both at full the note volume
  // passes through before the channel divisor applies.
  c.mixVolume = ModDividedVolume(s, int32_t(c.noteVolume) * sampleVolume * s->musicVolume / 4096);
  AdvanceWave(&t.tremPosition[k], &t.tremSign[k], t.tremSpeed[k]);
}

void VolumeSlide(SoundRecord* s, int k) {
  MixChannel& c = s->channels[k];
  const int up = s->tracks.param[k] >> 4;
  const int down = s->tracks.param[k] & 15;
  int volume = c.noteVolume;
  // The high nibble wins: parameter 0x21 slides up by 2 and its low nibble is ignored.
  if (up != 0) {
    volume = volume + up > MIX_VOLUME_MAX ? MIX_VOLUME_MAX : volume + up;
  } else if (down != 0) {
    volume = volume - down < 0 ? 0 : volume - down;
  }
  c.noteVolume = static_cast<int8_t>(volume);
  ModSetMixVolume(s, k);
}

void Retrigger(SoundRecord* s, int k) {
  TrackState& t = s->tracks;
  if (++t.retrigCounter[k] < t.param[k]) return;
  t.retrigCounter[k] = 0;
  s->channels[k].position = 0;
}

void NoteCut(SoundRecord* s, int k) {
  // The parameter is its own countdown; at 0 TickTrack stops calling this, so the cut happens once
  // and the byte never wraps.
  if (--s->tracks.param[k] != 0) return;
  s->channels[k].noteVolume = 0;
  ModSetMixVolume(s, k);
}

// The note held back by EDx starts now, at full note volume and without
// finetune; a row that had no playable note starts nothing.
void NoteDelay(SoundRecord* s, int k) {
  TrackState& t = s->tracks;
  if (--t.param[k] != 0) return;
  const int sample = t.delaySample[k];
  // ModStartChannel checks neither the index nor the data, so both are checked here.
  if (sample < 0 || sample >= MOD_SAMPLES || ModLinks()->sampleData[sample] == nullptr) return;
  ModStartChannel(s, k, sample, 0);
  ModSetPitch(s, k, t.delayPeriod[k]);
  MixChannel& c = s->channels[k];
  c.noteVolume = MIX_VOLUME_MAX;
  c.mixVolume = ModDividedVolume(s, s->musicVolume);
}

void TickTrack(SoundRecord* s, int k) {
  const bool hasParam = s->tracks.param[k] != 0;
  switch (s->tracks.effect[k]) {
    case FX_ARPEGGIO:
      if (hasParam) Arpeggio(s, k);
      break;
    case FX_PORTA_UP:
      if (hasParam) PortaUp(s, k);
      break;
    case FX_PORTA_DOWN:
      if (hasParam) PortaDown(s, k);
      break;
    case FX_TONE_PORTA:
      TonePorta(s, k);
      break;
    // The parameter belongs to the volume slide here; the portamento runs on its stored target and
    // speed, which is why TonePorta needs no parameter check.
    case FX_TONE_PORTA_SLIDE:
      TonePorta(s, k);
      VolumeSlide(s, k);
      break;
    case FX_VIBRATO:
      Vibrato(s, k);
      break;
    case FX_VIBRATO_SLIDE:
      Vibrato(s, k);
      VolumeSlide(s, k);
      break;
    case FX_TREMOLO:
      Tremolo(s, k);
      break;
    case FX_VOLUME_SLIDE:
      VolumeSlide(s, k);
      break;
    case FX_RETRIGGER:
      if (hasParam) Retrigger(s, k);
      break;
    case FX_NOTE_CUT:
      if (hasParam) NoteCut(s, k);
      break;
    case FX_NOTE_DELAY:
      if (hasParam) NoteDelay(s, k);
      break;
    default:
      break;
  }
}

}  // namespace

void ModTickStep(SoundRecord* s) {
  for (int k = 0; k < MOD_TRACKS; k++) TickTrack(s, k);
}
