// SPDX-License-Identifier: GPL-3.0-or-later
// Sound: the game's six-channel software mixer with its sound effects, the
// music module loader and the module replay. All of it lives in the
// SoundRecord, a stretch of the GameRecord (game/record); the run-time
// addresses it needs are kept in SoundLinks.
//
// Threads: ModMix runs on the engine's mixing thread. It holds the sound
// lock for each buffer it fills, and every game-side routine here that
// changes channels, volumes or the loaded module holds it too, briefly.
// No routine here calls the engine's Snd* routines while holding it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/api/api.h"
#include "game/record/record.h"

enum : uint16_t {
  SFX_RESOURCE_BASE = 7000,    // effect id i is resource 7000 + i
  MOD_SAMPLE_BASE = 5000,      // sample i of every module is resource 5000 + i
  MOD_PATTERN_OFFSET = 10,     // pattern data of header H is resource H + 10
  MOD_HEADER_BLOCK = 2048,     // bytes the header is decrunched into
  MOD_TEMPO_START = 125,
  MOD_SPEED_START = 6,
};

// The 32 sound effects (SfxPlay ids; effect id i is resource 7000 + i) and
// what plays them.
enum : uint8_t {
  SFX_DOOR_UNLOCKED = 0,     // a door opened with its key
  SFX_DARK_ROOM = 1,         // a dark room entered without a light (not a secret room)
  SFX_BURN = 2,              // lava touched, or the health runs out in flames
  SFX_ENEMY_KILLS = 3,       // an enemy's touch takes the health to 0
  SFX_FALL_DEATH = 4,        // landing after a fall of 21 frames or more
  SFX_DEEP_WATER = 5,        // deep water touched
  SFX_DROWNED = 6,           // the health runs out in water or on spikes
  SFX_JUMP = 7,
  SFX_STEP = 8,              // once per walking cycle
  SFX_KNIFE_KILL = 9,        // an enemy touches the hero holding the knife (49)
  SFX_FIRE_53 = 10,          // firing weapon 53
  SFX_FIRE_52 = 11,          // firing weapon 52
  SFX_SECRET_ROOM = 12,      // a secret room entered for the first time
  SFX_TREASURE_17 = 13,
  SFX_TREASURE_26 = 14,
  SFX_TREASURE_18 = 15,
  SFX_HEALTH_SMALL = 16,     // health item 33 or 34
  SFX_TREASURE_23 = 17,
  SFX_TREASURE_19_20 = 18,   // treasure 19 or 20
  SFX_KEY = 19,              // a key picked up
  SFX_EXTRA_LIFE = 20,
  SFX_LIGHT = 21,            // a light picked up; a dark room entered with a light
  SFX_TREASURE_22 = 22,
  SFX_PALM_OR_MAP = 23,      // item 65 or 66 taken
  SFX_HEALTH_BIG = 24,       // health item 35 or 36
  SFX_TREASURE_24 = 25,
  SFX_MENU = 26,             // a menu cursor moves or a choice is made
  SFX_TREASURE_25 = 27,
  SFX_TREASURE_21 = 28,
  SFX_WEAPON = 29,           // a weapon (items 49 to 53) taken
  SFX_FIRE_50_51 = 30,       // firing weapon 50 or 51
  SFX_GATES_OPEN = 31,       // a switch opens gates: once per room with a gate
};

enum : uint8_t {
  MOD_NO_SAMPLE = 0xFF,        // lastSample: none given since the module was loaded
};

// Running effect codes of a track.
enum : uint8_t {
  FX_ARPEGGIO = 0x00,
  FX_PORTA_UP = 0x01,
  FX_PORTA_DOWN = 0x02,
  FX_TONE_PORTA = 0x03,
  FX_VIBRATO = 0x04,
  FX_TONE_PORTA_SLIDE = 0x05,
  FX_VIBRATO_SLIDE = 0x06,
  FX_TREMOLO = 0x07,
  FX_VOLUME_SLIDE = 0x0A,
  FX_FINE_PORTA_UP = 0xE1,
  FX_FINE_PORTA_DOWN = 0xE2,
  FX_RETRIGGER = 0xE9,
  FX_FINE_VOLUME_UP = 0xEA,
  FX_FINE_VOLUME_DOWN = 0xEB,
  FX_NOTE_CUT = 0xEC,
  FX_NOTE_DELAY = 0xED,
  FX_NONE = 0xFF,
};

// Pattern cell commands (the effect nibble).
enum : uint8_t {
  CMD_ARPEGGIO = 0x0,
  CMD_PORTA_UP = 0x1,
  CMD_PORTA_DOWN = 0x2,
  CMD_TONE_PORTA = 0x3,
  CMD_VIBRATO = 0x4,
  CMD_TONE_PORTA_SLIDE = 0x5,
  CMD_VIBRATO_SLIDE = 0x6,
  CMD_TREMOLO = 0x7,
  CMD_PAN = 0x8,
  CMD_SAMPLE_OFFSET = 0x9,
  CMD_VOLUME_SLIDE = 0xA,
  CMD_POSITION_JUMP = 0xB,
  CMD_SET_VOLUME = 0xC,
  CMD_PATTERN_BREAK = 0xD,
  CMD_EXTENDED = 0xE,
  CMD_SPEED = 0xF,
};

// Extended commands (Ex, by the parameter's high nibble).
enum : uint8_t {
  EXT_FINE_PORTA_UP = 0x1,
  EXT_FINE_PORTA_DOWN = 0x2,
  EXT_FINETUNE = 0x5,
  EXT_LOOP = 0x6,
  EXT_RETRIGGER = 0x9,
  EXT_FINE_VOLUME_UP = 0xA,
  EXT_FINE_VOLUME_DOWN = 0xB,
  EXT_NOTE_CUT = 0xC,
  EXT_NOTE_DELAY = 0xD,
  EXT_PATTERN_DELAY = 0xE,
};

// ---------------------------------------------------------------------------
// Mixer and sound effects

void ModInit(uint8_t rateCode, uint8_t stereo);  // game sound start-up; opens and starts the stream
void ModClose();                                 // stops and closes the stream
void ModMix(void* data, uint8_t* out, uint32_t count);  // the stream's mixer; data = &channels[0]
void SfxLoadAll();                               // effects 0..31 from resources 7000..7031
void SfxFreeAll();
void SfxPlay(uint8_t id);                        // ids above 31 are ignored
void SfxPlaySample(const uint8_t* data, uint16_t length, uint16_t rate, uint8_t volume);
uint8_t SfxGetVolume();
void SfxSetVolume(int8_t volume);                // held to 0..64
uint8_t ModGetVolume();
void ModSetVolume(int8_t volume);                // held to 0..64

// ---------------------------------------------------------------------------
// Module loader and replay

void ModLoad(uint16_t header);   // unloads, loads header H, resets the replay; does not start it
void ModUnload();                // stops and frees the loaded module
void ModPlay();                  // starts the replay when a module with patterns is loaded and the volume is not 0
void ModStop();                  // stops the replay and silences channels 0..3

// ---------------------------------------------------------------------------
// Within game/sound

SoundRecord* ModRecord();        // the registered GameRecord's sound state; null when none
SoundLinks* ModLinks();

// Holds the sound lock for its lifetime. Tests take it to read the record
// while the mixing thread runs.
class SoundGuard {
 public:
  SoundGuard();
  ~SoundGuard();
  SoundGuard(const SoundGuard&) = delete;
  SoundGuard& operator=(const SoundGuard&) = delete;
};

void ModBuildTables(SoundRecord* s);       // period, vibrato and volume tables
enum : uint8_t { MIX_VOLUME_SHIFT = 6 };   // volume table: [v][s] = (s * v) >> MIX_VOLUME_SHIFT

// The mixer's vector loop, where the machine has one: a sounding voice's
// state through a span, whether the loop takes it (steps of at most two
// bytes, 16 bytes or more to its end and in its loop), and the loop, which
// adds (write: writes) bias plus the voice's samples to out and moves it on;
// it may read and rewrite, unchanged, output bytes up to outEnd.
enum : uint32_t { MIX_POSITION_FRACTION = 12 };  // bits of a read position below the byte
enum : uint8_t { MIX_SILENCE = 128 };            // the sample byte of silence
// Samples from `position` on that read below `length` bytes: at most `most`,
// 0 when this sample reaches the end. Positions below an end are under 2^28.
uint32_t ModReadInside(uint32_t position, uint32_t length, uint32_t step, uint32_t most);
struct MixVoice {
  uint32_t position;  // 20.12 from start
  uint32_t step;
  const uint8_t* start;
  const uint8_t* end;
  const uint8_t* loop;  // null: one-shot
  uint32_t level;       // mix volume, 0..64
  uint8_t active;
};
bool ModVectorsOn();  // the machine has the loop and tests allow it
bool ModVectorsFit(const MixVoice& voice);
void ModVectorVoice(MixVoice* voice, uint8_t* out, const uint8_t* outEnd, uint32_t count, uint8_t bias, bool write);
void ModMixVectors(bool allow);  // tests: false keeps the mixer on its scalar loop
void ModSetPitch(SoundRecord* s, int channel, uint16_t period);  // frequency and step from a period
void ModSetMixVolume(SoundRecord* s, int channel);  // mix volume from the note volume
uint8_t ModHeldVolume(int32_t volume);     // held to 0..64
// A channel's mix volume: volume (0..64) over the channel divisor, held to 0..64.
uint8_t ModDividedVolume(const SoundRecord* s, int32_t volume);
void ModTickStep(SoundRecord* s);          // one tick of the running effects
void ModRowStep(SoundRecord* s);           // reads and plays one pattern row
void ModResetReplay(SoundRecord* s);       // tempo 125, speed 6, position 0, counters and tracks cleared
void ModStartChannel(SoundRecord* s, int channel, int sample, uint16_t offset);  // sample data from offset, loop and end
