// Sound: the game's six-channel software mixer with its sound effects, the
// music module loader and the module replay. All of it lives in the
// SoundRecord, a stretch of the GameRecord (offsets below are GameRecord
// offsets); the run-time addresses it needs are kept in SoundLinks.
//
// Threads: ModMix runs on the engine's mixing thread. It holds the sound
// lock for each buffer it fills, and every game-side routine here that
// changes channels, volumes or the loaded module holds it too, briefly.
// No routine here calls the engine's Snd* routines while holding it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/api/api.h"

enum : uint16_t {
  SND_CHANNELS = 6,            // 0..3 music, 4 and 5 effects
  SND_MUSIC_CHANNELS = 4,
  SND_FIRST_EFFECT_CHANNEL = 4,
  SND_CHANNEL_DIVISOR = 6,
  SND_VOLUME_MAX = 64,
  SND_EFFECTS = 32,
  SND_EFFECT_BASE = 7000,      // effect id i is resource 7000 + i
  SND_EFFECT_RATE = 8000,      // Hz
  MOD_SAMPLES = 31,
  MOD_SAMPLE_BASE = 5000,      // sample i of every module is resource 5000 + i
  MOD_PATTERN_OFFSET = 10,     // pattern data of header H is resource H + 10
  MOD_HEADER_BLOCK = 2048,     // bytes the header is decrunched into
  MOD_HEADER_SIZE = 1084,
  MOD_POSITIONS = 128,
  MOD_ROWS = 64,
  MOD_TRACKS = 4,
  MOD_PATTERN_BYTES = 1024,    // 64 rows x 4 tracks x 4 bytes
  MOD_ROW_BYTES = 16,
  MOD_BANK_PATTERNS = 60,      // patterns per pattern bank
  MOD_BANKS = 3,
  MOD_FINETUNES = 16,
  MOD_NOTES = 60,              // periods per finetune row
  MOD_PERIODS = MOD_FINETUNES * MOD_NOTES,
  MOD_VIBRATO_STEPS = 32,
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

// A 4-byte place in the image where the handheld kept an address; always 0.
using SoundPtrSlot = uint32_t;

// One mixer channel, 36 bytes in the image. The addresses are in ChannelLinks.
struct MixChannel {
  SoundPtrSlot sample;   // +0: ModSample last started (music channels)
  SoundPtrSlot start;    // +4: first byte now playing; the loop start after the first pass
  SoundPtrSlot end;      // +8: one past the last byte to play
  SoundPtrSlot loop;     // +12: loop start; 0 for a one-shot sample
  uint32_t step;         // +16: source bytes per output sample, 20.12 fixed point
  uint32_t position;     // +20: read position from start, 20.12 fixed point
  uint32_t frequency;    // +24: Hz the channel plays at
  uint16_t period;       // +28: the note's period (music channels)
  uint8_t mixVolume;     // +30: 0..64, already divided by the channel divisor
  int8_t noteVolume;     // +31: 0..64 before the division (music channels)
  uint8_t active;        // +32: 1 while the channel sounds
  uint8_t pad33[3];
};
static_assert(sizeof(MixChannel) == 36);

// One loaded module sample, 12 bytes in the image.
struct ModSample {
  SoundPtrSlot data;     // +0: resource 5000 + i (address in SoundLinks)
  uint16_t length;       // +4: bytes
  uint16_t loopStart;    // +6: bytes
  uint16_t loopLength;   // +8: bytes; loops only when above 2
  uint8_t finetune;      // +10: 0..15 (8..15 stand for -8..-1)
  uint8_t volume;        // +11: 0..64, as stored in the header
};
static_assert(sizeof(ModSample) == 12);

// Per-track replay state, each field an array over the four tracks.
struct TrackState {
  uint8_t lastSample[MOD_TRACKS];     // 14724: sample index last given, MOD_NO_SAMPLE for none
  uint16_t lastPeriod[MOD_TRACKS];    // 14728
  uint16_t command[MOD_TRACKS];       // 14736: effect * 256 + parameter of the last row
  uint8_t effect[MOD_TRACKS];         // 14744: running effect, FX_*
  uint8_t param[MOD_TRACKS];          // 14748: its parameter
  uint16_t delayPeriod[MOD_TRACKS];   // 14752: delayed note (EDx)
  int8_t delaySample[MOD_TRACKS];     // 14760: its sample; -1 when the row had no playable note
  uint8_t portaSpeed[MOD_TRACKS];     // 14764
  uint16_t portaTarget[MOD_TRACKS];   // 14768: period
  uint8_t arpCounter[MOD_TRACKS];     // 14776
  int16_t arpBase[MOD_TRACKS];        // 14780: index into the period table
  uint8_t retrigCounter[MOD_TRACKS];  // 14788
  int8_t vibPosition[MOD_TRACKS];     // 14792: 0..31
  uint8_t vibSign[MOD_TRACKS];        // 14796: 0 or 255
  uint8_t vibSpeed[MOD_TRACKS];       // 14800
  uint8_t vibDepth[MOD_TRACKS];       // 14804
  int8_t tremPosition[MOD_TRACKS];    // 14808
  uint8_t tremSign[MOD_TRACKS];       // 14812
  uint8_t tremSpeed[MOD_TRACKS];      // 14816
  uint8_t tremDepth[MOD_TRACKS];      // 14820
};
static_assert(sizeof(TrackState) == 100);

// One loaded sound effect, 8 bytes in the image.
struct EffectEntry {
  SoundPtrSlot data;     // address in SoundLinks
  uint16_t size;         // bytes
  uint16_t zero;
};

// The game's sound state: GameRecord bytes 13944..33671.
struct SoundRecord {
  int16_t stream;                          // 13944: from SndOpen; -1 when it failed
  uint8_t pad13946[2];
  MixChannel channels[SND_CHANNELS];       // 13948: the mixer data is &channels[0]
  uint16_t channelDivisor;                 // 14164: 6
  uint16_t mixRate;                        // 14166: output Hz, 22050
  uint8_t pad14168[4];
  ModSample samples[MOD_SAMPLES];          // 14172
  SoundPtrSlot patternBanks[MOD_BANKS];    // 14544: patterns 0-59, 60-119, 120-179
  uint8_t positionTable[MOD_POSITIONS];    // 14556: pattern number per position
  uint8_t songLength;                      // 14684: positions in the song
  uint8_t patternCount;                    // 14685: highest pattern played + 1; read by nothing
  uint8_t patternDelay;                    // 14686: rows still to skip (EEx)
  uint8_t stereo;                          // 14687: ModInit's argument
  uint8_t channelCount;                    // 14688: 6
  uint8_t position;                        // 14689: index into the position table
  uint8_t row;                             // 14690: 0..63
  uint8_t loopRow;                         // 14691: row marked by E60
  uint8_t loopCount;                       // 14692: E6x repetitions left
  uint8_t musicVolume;                     // 14693: 0..64
  uint8_t musicRunning;                    // 14694: 1 while the sequencer advances
  uint8_t effectVolume;                    // 14695: 0..64
  int8_t nextEffectChannel;                // 14696: 4 or 5
  uint8_t pad14697;
  uint16_t currentModule;                  // 14698: header resource loaded; 0 when none
  uint8_t pad14700[4];
  uint32_t rowCounter;                     // 14704: output samples since the last row step
  uint32_t samplesPerRow;                  // 14708: speed * samplesPerTick
  uint32_t tickCounter;                    // 14712: output samples since the last tick step
  uint32_t samplesPerTick;                 // 14716: mixRate * 60 / (tempo * 24)
  uint16_t tempo;                          // 14720
  uint16_t speed;                          // 14722
  TrackState tracks;                       // 14724
  uint16_t periodTable[MOD_PERIODS];       // 14824: 16 finetune rows of 60 periods
  uint8_t vibratoTable[MOD_VIBRATO_STEPS]; // 16744: the sine table of vibrato and tremolo
  uint8_t volumeTable[SND_VOLUME_MAX + 1][256];  // 16776: [v][s] = (s * v) >> 6
  EffectEntry effects[SND_EFFECTS];        // 33416
};

enum : uint32_t { SOUND_RECORD_OFFSET = 13944 };
static_assert(sizeof(SoundRecord) == 19728);
#define QUIB_SOUND_AT(field, offset) \
  static_assert(offsetof(SoundRecord, field) + SOUND_RECORD_OFFSET == (offset), #field)
QUIB_SOUND_AT(channels, 13948);
QUIB_SOUND_AT(channelDivisor, 14164);
QUIB_SOUND_AT(mixRate, 14166);
QUIB_SOUND_AT(samples, 14172);
QUIB_SOUND_AT(patternBanks, 14544);
QUIB_SOUND_AT(positionTable, 14556);
QUIB_SOUND_AT(songLength, 14684);
QUIB_SOUND_AT(patternCount, 14685);
QUIB_SOUND_AT(patternDelay, 14686);
QUIB_SOUND_AT(stereo, 14687);
QUIB_SOUND_AT(channelCount, 14688);
QUIB_SOUND_AT(position, 14689);
QUIB_SOUND_AT(row, 14690);
QUIB_SOUND_AT(loopRow, 14691);
QUIB_SOUND_AT(loopCount, 14692);
QUIB_SOUND_AT(musicVolume, 14693);
QUIB_SOUND_AT(musicRunning, 14694);
QUIB_SOUND_AT(effectVolume, 14695);
QUIB_SOUND_AT(nextEffectChannel, 14696);
QUIB_SOUND_AT(currentModule, 14698);
QUIB_SOUND_AT(rowCounter, 14704);
QUIB_SOUND_AT(samplesPerRow, 14708);
QUIB_SOUND_AT(tickCounter, 14712);
QUIB_SOUND_AT(samplesPerTick, 14716);
QUIB_SOUND_AT(tempo, 14720);
QUIB_SOUND_AT(speed, 14722);
QUIB_SOUND_AT(tracks, 14724);
QUIB_SOUND_AT(tracks.lastPeriod, 14728);
QUIB_SOUND_AT(tracks.command, 14736);
QUIB_SOUND_AT(tracks.effect, 14744);
QUIB_SOUND_AT(tracks.delayPeriod, 14752);
QUIB_SOUND_AT(tracks.delaySample, 14760);
QUIB_SOUND_AT(tracks.portaTarget, 14768);
QUIB_SOUND_AT(tracks.arpBase, 14780);
QUIB_SOUND_AT(tracks.vibPosition, 14792);
QUIB_SOUND_AT(tracks.tremDepth, 14820);
QUIB_SOUND_AT(periodTable, 14824);
QUIB_SOUND_AT(vibratoTable, 16744);
QUIB_SOUND_AT(volumeTable, 16776);
QUIB_SOUND_AT(effects, 33416);
#undef QUIB_SOUND_AT

// The live addresses behind a channel's image slots.
struct ChannelLinks {
  const ModSample* sample;   // in the SoundRecord; null when none
  const uint8_t* start;
  const uint8_t* end;
  const uint8_t* loop;       // null for a one-shot sample
};

// The run-time addresses that the SoundRecord image keeps only as zero slots.
struct SoundLinks {
  ChannelLinks channels[SND_CHANNELS];
  uint8_t* sampleData[MOD_SAMPLES];    // tracked resource blocks; null when absent
  uint8_t* patternBanks[MOD_BANKS];    // tracked; only bank 0 is ever loaded
  uint32_t patternBankSize[MOD_BANKS]; // bytes
  uint8_t* effects[SND_EFFECTS];       // tracked resource blocks; null when absent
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
void ModSetPitch(SoundRecord* s, int channel, uint16_t period);  // frequency and step from a period
void ModSetMixVolume(SoundRecord* s, int channel);  // mix volume from the note volume
uint8_t ModMixVolumeOf(int32_t volume);    // a computed mix volume held to 0..64
void ModTickStep(SoundRecord* s);          // one tick of the running effects
void ModRowStep(SoundRecord* s);           // reads and plays one pattern row
void ModResetReplay(SoundRecord* s);       // tempo 125, speed 6, position 0, counters and tracks cleared
void ModStartChannel(SoundRecord* s, int channel, int sample, uint16_t offset);  // sample data from offset, loop and end
