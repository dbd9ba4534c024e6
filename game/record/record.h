// SPDX-License-Identifier: GPL-3.0-or-later
// The game record: the game's whole state as one 33,700-byte little-endian
// image (also the preferences file), the record types it is made of, and the
// run-time addresses kept beside it. Every other game folder builds on this
// one; it uses none of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/api/api.h"

// A 4-byte place in the record image where the handheld kept a run-time
// address. It is always written as 0; the live pointer is in the links.
using PtrSlot = uint32_t;

enum : uint8_t { GAME_LAYOUT_MARK = 1, GAME_LAYOUT_MARK2 = 0 };  // layoutMark, layoutMark2 of a valid record

enum : uint16_t {
  GAME_RECORD_SIZE = 33700,
  LEVEL_MAX_ROOMS = 101,
  ROOM_RECORD_SIZE = 130,
  ROOM_MAP_SIZE = 832,
  IMG_SLOTS = 100,         // ImageTable
  LEVEL_DATA_SLOTS = 11,   // LevelDataTable
  SONG_CYCLE_LENGTH = 8,   // level songs in turn
};

constexpr uint32_t ROOM_STORE_SIZE = uint32_t(LEVEL_MAX_ROOMS) * ROOM_MAP_SIZE;  // bytes of the room store

enum : int16_t {
  FRAME_SIZE = 160,        // the play field, cleanBuffer and savedFrame are FRAME_SIZE x FRAME_SIZE
  BUFFER_PITCH = 160,      // row pitch of cleanPixels and savedPixels
};

// Sizes of the sound state and of the data it is loaded from.
enum : uint16_t {
  MIX_CHANNELS = 6,            // 0..3 music, 4 and 5 effects
  MIX_MUSIC_CHANNELS = 4,
  MIX_FIRST_EFFECT_CHANNEL = 4,
  MIX_VOLUME_MAX = 64,
  MIX_CHANNEL_DIVISOR = 6,     // every channel's volume is divided by this
  SFX_COUNT = 32,
  SFX_RATE = 8000,             // Hz every effect is played at
  MOD_SAMPLES = 31,
  MOD_POSITIONS = 128,
  MOD_ROWS = 64,
  MOD_TRACKS = 4,
  MOD_HEADER_SIZE = 1084,      // a ProTracker header
  MOD_PATTERN_BYTES = 1024,    // 64 rows x 4 tracks x 4 bytes
  MOD_ROW_BYTES = 16,
  MOD_BANK_PATTERNS = 60,      // patterns per pattern bank
  MOD_BANKS = 3,
  MOD_FINETUNES = 16,
  MOD_NOTES = 60,              // periods per finetune row
  MOD_PERIODS = MOD_FINETUNES * MOD_NOTES,
  MOD_VIBRATO_STEPS = 32,
};

// The wipe stretch of the game record (offset 13932, 12 bytes). The flags
// are rowWipeActive and columnWipeActive (174, 176); the live source and
// target pointers are in GameLinks.
struct WipeState {
  int16_t wipeStep;        // 13932: next row or column pair, 0..160 in steps of 2
  uint8_t pad[2];
  uint32_t wipeSource;     // 13936: a zero slot; live in GameLinks::wipeSource
  uint32_t wipeTarget;     // 13940: a zero slot; live in GameLinks::wipeTarget
};
static_assert(sizeof(WipeState) == 12);

// ---------------------------------------------------------------------------
// The sound state (game/sound): GameRecord bytes 13944..33671.

// One mixer channel, 36 bytes in the image. The addresses are in ChannelLinks.
struct MixChannel {
  PtrSlot sample;   // +0: ModSample last started (music channels)
  PtrSlot start;    // +4: first byte now playing; the loop start after the first pass
  PtrSlot end;      // +8: one past the last byte to play
  PtrSlot loop;     // +12: loop start; 0 for a one-shot sample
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
  PtrSlot data;     // +0: resource 5000 + i (address in SoundLinks)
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
  PtrSlot data;     // address in SoundLinks
  uint16_t size;         // bytes
  uint16_t zero;
};

// The game's sound state.
struct SoundRecord {
  int16_t stream;                          // 13944: from SndOpen; -1 when it failed
  uint8_t pad13946[2];
  MixChannel channels[MIX_CHANNELS];       // 13948: the mixer data is &channels[0]
  uint16_t channelDivisor;                 // 14164: 6
  uint16_t mixRate;                        // 14166: output Hz, 22050
  uint8_t pad14168[4];
  ModSample samples[MOD_SAMPLES];          // 14172
  PtrSlot patternBanks[MOD_BANKS];    // 14544: patterns 0-59, 60-119, 120-179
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
  uint8_t volumeTable[MIX_VOLUME_MAX + 1][256];  // 16776: [v][s] = (s * v) >> 6
  EffectEntry effects[SFX_COUNT];        // 33416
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

// The run-time addresses that the SoundRecord image keeps only as zero slots;
// zero-filled at GameCreate, as the game before may have left them.
struct SoundLinks {
  ChannelLinks channels[MIX_CHANNELS];
  uint8_t* sampleData[MOD_SAMPLES];    // tracked resource blocks; null when absent
  uint8_t* patternBanks[MOD_BANKS];    // tracked; only bank 0 is ever loaded
  uint32_t patternBankSize[MOD_BANKS]; // bytes
  uint8_t* effects[SFX_COUNT];       // tracked resource blocks; null when absent
};

// ---------------------------------------------------------------------------
// The record

// The game's whole state: one 33,700-byte little-endian image, which is also
// the preferences file. Offsets are checked below.
//
// What goes into the image. Only state that must survive a restart (the
// hiscores, the volumes, a game in progress) belongs here; state that need
// not be saved goes into GameRuntime below, addresses into GameLinks. The
// file has no version: it is valid when it is exactly GAME_RECORD_SIZE bytes
// and its layout marks hold (GameRecordValid), and any other file is kept
// aside as damaged and the game starts afresh. So:
// - GAME_RECORD_SIZE and the offset of every field stay as they are; a file
//   of another size loses the player's hiscores and game.
// - A new saved field takes spare bytes: a padNNN field outside the stretches
//   48..161 and 13488..33671, which are set again before use (pad1, pad18,
//   pad47, pad166, pad226, pad13374, pad13446, pad13456, pad13464,
//   pad33689, pad33697: 26 bytes). Every file written so far holds 0 there
//   (the record starts zero-filled and nothing writes them), so 0 must keep the
//   meaning the game gave those bytes before the field existed: a file of an
//   older game then reads as the new field at its default, and an older game
//   ignores the field in a newer file.
// - A change past that (a field moved, the size changed, a new meaning for
//   0) needs new layout marks (layoutMark 2) and, in GamePrefsValid and
//   GameStart's layout check, a conversion of the files with the old marks.
struct GameRecord {
  uint8_t recordReady;          // 0: 1 once the default hiscores are written
  uint8_t pad1[7];
  int16_t hiscoreScores[5];     // 8: best first
  uint8_t pad18[2];
  char hiscoreNames[5][4];      // 20: three initials and a zero byte
  uint32_t levelsMark;          // 40: GameLevelsMark of the run that saved: its replaced levels; 0 the shipped ones
  int8_t savedMusicVolume;      // 44: 0..64 at the last shutdown
  int8_t savedEffectVolume;     // 45: 0..64
  int8_t savedSongIndex;        // 46: 0..7
  uint8_t pad47;
  PtrSlot gameScreen;           // 48: the engine's screen surface
  int16_t screenPitch;          // 52: its width in pixels
  int16_t screenRows;           // 54: its height in pixels
  PtrSlot screenPixels;         // 56
  uint8_t pad60[4];
  PtrSlot gameScreenCopy;       // 64: copies of 48..56, not read
  int16_t screenPitchCopy;      // 68
  int16_t screenRowsCopy;       // 70
  PtrSlot screenPixelsCopy;     // 72
  PtrSlot cleanBuffer;          // 76: 160 x 160, the room without objects
  int16_t cleanWidth;           // 80
  int16_t cleanHeight;          // 82
  PtrSlot cleanPixels;          // 84
  PtrSlot savedFrame;           // 88: 160 x 160, the frame without moving sprites
  int16_t savedWidth;           // 92
  int16_t savedHeight;          // 94
  PtrSlot savedPixels;          // 96
  PtrSlot roomStore;            // 100: 101 x 832, the level's room maps
  int16_t roomStoreWidth;       // 104
  int16_t roomStoreHeight;      // 106
  PtrSlot roomStorePixels;      // 108
  int16_t frameOriginX;         // 112: x of the play field in the screen
  int16_t frameOriginY;         // 114
  int16_t stylusOffsetX;        // 116: the same, subtracted from stylus positions
  int16_t stylusOffsetY;        // 118
  PtrSlot onEnter;              // 120: screen callbacks (live ones in GameLinks)
  PtrSlot onStylus;             // 124
  PtrSlot onKey;                // 128
  PtrSlot onTick;               // 132
  PtrSlot onLeave;              // 136
  int16_t stylusX;              // 140: play-field pixels, this tick
  int16_t stylusY;              // 142
  uint8_t stylusDown;           // 144: nonzero while pressed this tick
  uint8_t pad145[3];
  uint32_t buttonsNow;          // 148: ButtonMask of this tick
  uint32_t buttonsPrev;         // 152: of the previous tick
  uint32_t pendingKeys;         // 156: bits made by the last key event
  uint8_t pad160[2];
  int16_t introState;           // 162: page-state words, nonzero while the page runs
  int16_t menuState;            // 164
  uint8_t pad166[2];
  int16_t hiscoreState;         // 168
  int16_t playState;            // 170: PLAY_*
  int16_t endingState;          // 172
  int16_t rowWipeActive;        // 174
  int16_t columnWipeActive;     // 176
  int16_t score;                // 178: points, shown up to 9999
  int16_t levelStartScore;      // 180: score when the level began
  int16_t popupPoints;          // 182: recent pick-up points shown above the hero
  int16_t lives;                // 184
  int16_t health;               // 186: 0..100
  int16_t treasureCount;        // 188: this level's tallies
  int16_t roomCount;            // 190
  int16_t secretCount;          // 192
  int16_t killCount;            // 194
  int16_t weapon;               // 196: 0 or item type 49..53
  int16_t ammo;                 // 198: shots left; 0 for the knife
  int16_t shotX;                // 200: pixels
  int16_t shotY;                // 202
  int16_t shotStep;             // 204
  int16_t lightKind;            // 206: 0 none, 1 torch, 2 lamp
  int16_t lightRooms;           // 208: rooms the light still lasts
  int16_t roomColumn;           // 210: current room
  int16_t roomRow;              // 212
  int16_t keySlots[6];          // 214: held keys
  uint8_t pad226[2];
  int16_t level;                // 228: 1..5; 6 after the last
  int16_t levelWidth;           // 230: rooms per row
  int16_t levelHeight;          // 232: rows of rooms
  uint8_t rooms[LEVEL_MAX_ROOMS][ROOM_RECORD_SIZE];  // 234: room records, changed in play
  int16_t animTick;             // 13364: 0..7
  int16_t overlayFrame;         // 13366
  int16_t overlayOpen;          // 13368
  int16_t cellPhase;            // 13370: 0..3
  int16_t overlayContent;       // 13372: palm message 0..61, 255 the level map
  uint8_t pad13374[2];
  PtrSlot roomMap;              // 13376: set again at every room entry
  PtrSlot roomRecord;           // 13380
  PtrSlot roomItems;            // 13384
  PtrSlot roomDoors;            // 13388
  PtrSlot roomEnemies;          // 13392
  int16_t playerVisible;        // 13396: 1 drawn; blinks 1 / -1 after a spawn
  int16_t playerFrame;          // 13398
  int16_t playerFacing;         // 13400: 0 right, 1 left
  int16_t fallCount;            // 13402: frames fallen
  int16_t onPole;               // 13404
  int16_t climbKind;            // 13406: 0 none, 1 ladder, 2 rope
  int16_t jumpPhase;            // 13408: 0, or 1..5 rising
  int16_t playerX;              // 13410: left edge, play-field pixels
  int16_t playerY;              // 13412: top edge
  int16_t checkpointX;          // 13414: respawn point
  int16_t checkpointY;          // 13416
  int16_t checkpointColumn;     // 13418
  int16_t checkpointRow;        // 13420
  int16_t deathKind;            // 13422: 0 alive, 1..4
  uint32_t deathStart;          // 13424: SysGetTime at the start of dying
  int16_t enemyBlocked;         // 13428: result of the last enemy step test
  int16_t villainX;             // 13430: story scenes
  int16_t villainY;             // 13432
  int16_t villainFrame;         // 13434
  int16_t enemyX[5];            // 13436
  uint8_t pad13446[2];
  int16_t waveIndex;            // 13448
  int16_t waveTick;             // 13450
  int16_t menuSelection;        // 13452
  int16_t dialog;               // 13454: 0 pause menu; 11, 55, 99 dialogs
  uint8_t pad13456[2];
  int16_t completePhase;        // 13458
  int16_t entryLetter;          // 13460
  int16_t entryCursor;          // 13462
  uint8_t pad13464[2];
  int16_t entryIndex;           // 13466
  uint32_t deathProgress;       // 13468
  uint32_t spawnTime;           // 13472: SysGetSeconds
  uint32_t shotTime;            // 13476
  uint32_t timeMark;            // 13480: SysGetSeconds
  uint32_t popupStart;          // 13484: SysGetTime
  PtrSlot imageTable[IMG_SLOTS];          // 13488: loaded images (live in GameLinks)
  PtrSlot levelDataTable[LEVEL_DATA_SLOTS]; // 13888: loaded level data
  WipeState wipe;               // 13932: screen wipe state (game/draw)
  SoundRecord sound;            // 13944: the sound state (game/sound)
  int16_t songCycle[SONG_CYCLE_LENGTH];  // 33672: level songs in turn
  int8_t songIndex;             // 33688: next SongCycle entry, 0..7
  uint8_t pad33689;
  int16_t reserved1;            // 33690: 0 at every start
  int16_t reserved2;            // 33692
  uint8_t resumed;              // 33694: 1 from a resume until the next room entry
  uint8_t layoutMark;           // 33695: GAME_LAYOUT_MARK (1) in a valid record
  uint8_t layoutMark2;          // 33696: GAME_LAYOUT_MARK2 (0) in a valid record
  uint8_t pad33697[3];
};

static_assert(sizeof(GameRecord) == GAME_RECORD_SIZE);
// Every listed field at its offset with its width in bytes.
#define QUIB_AT(field, offset, width) \
  static_assert(offsetof(GameRecord, field) == (offset) && sizeof(GameRecord::field) == (width), #field)
QUIB_AT(recordReady, 0, 1);
QUIB_AT(hiscoreScores, 8, 10);
QUIB_AT(hiscoreNames, 20, 20);
QUIB_AT(levelsMark, 40, 4);
QUIB_AT(savedMusicVolume, 44, 1);
QUIB_AT(savedEffectVolume, 45, 1);
QUIB_AT(savedSongIndex, 46, 1);
QUIB_AT(gameScreen, 48, 4);
QUIB_AT(screenPitch, 52, 2);
QUIB_AT(screenRows, 54, 2);
QUIB_AT(screenPixels, 56, 4);
QUIB_AT(gameScreenCopy, 64, 4);
QUIB_AT(screenPitchCopy, 68, 2);
QUIB_AT(screenRowsCopy, 70, 2);
QUIB_AT(screenPixelsCopy, 72, 4);
QUIB_AT(cleanBuffer, 76, 4);
QUIB_AT(cleanWidth, 80, 2);
QUIB_AT(cleanHeight, 82, 2);
QUIB_AT(cleanPixels, 84, 4);
QUIB_AT(savedFrame, 88, 4);
QUIB_AT(savedWidth, 92, 2);
QUIB_AT(savedHeight, 94, 2);
QUIB_AT(savedPixels, 96, 4);
QUIB_AT(roomStore, 100, 4);
QUIB_AT(roomStoreWidth, 104, 2);
QUIB_AT(roomStoreHeight, 106, 2);
QUIB_AT(roomStorePixels, 108, 4);
QUIB_AT(frameOriginX, 112, 2);
QUIB_AT(frameOriginY, 114, 2);
QUIB_AT(stylusOffsetX, 116, 2);
QUIB_AT(stylusOffsetY, 118, 2);
QUIB_AT(onEnter, 120, 4);
QUIB_AT(onStylus, 124, 4);
QUIB_AT(onKey, 128, 4);
QUIB_AT(onTick, 132, 4);
QUIB_AT(onLeave, 136, 4);
QUIB_AT(stylusX, 140, 2);
QUIB_AT(stylusY, 142, 2);
QUIB_AT(stylusDown, 144, 1);
QUIB_AT(buttonsNow, 148, 4);
QUIB_AT(buttonsPrev, 152, 4);
QUIB_AT(pendingKeys, 156, 4);
QUIB_AT(introState, 162, 2);
QUIB_AT(menuState, 164, 2);
QUIB_AT(hiscoreState, 168, 2);
QUIB_AT(playState, 170, 2);
QUIB_AT(endingState, 172, 2);
QUIB_AT(rowWipeActive, 174, 2);
QUIB_AT(columnWipeActive, 176, 2);
QUIB_AT(score, 178, 2);
QUIB_AT(levelStartScore, 180, 2);
QUIB_AT(popupPoints, 182, 2);
QUIB_AT(lives, 184, 2);
QUIB_AT(health, 186, 2);
QUIB_AT(treasureCount, 188, 2);
QUIB_AT(roomCount, 190, 2);
QUIB_AT(secretCount, 192, 2);
QUIB_AT(killCount, 194, 2);
QUIB_AT(weapon, 196, 2);
QUIB_AT(ammo, 198, 2);
QUIB_AT(shotX, 200, 2);
QUIB_AT(shotY, 202, 2);
QUIB_AT(shotStep, 204, 2);
QUIB_AT(lightKind, 206, 2);
QUIB_AT(lightRooms, 208, 2);
QUIB_AT(roomColumn, 210, 2);
QUIB_AT(roomRow, 212, 2);
QUIB_AT(keySlots, 214, 12);
QUIB_AT(level, 228, 2);
QUIB_AT(levelWidth, 230, 2);
QUIB_AT(levelHeight, 232, 2);
QUIB_AT(rooms, 234, 13130);
QUIB_AT(animTick, 13364, 2);
QUIB_AT(overlayFrame, 13366, 2);
QUIB_AT(overlayOpen, 13368, 2);
QUIB_AT(cellPhase, 13370, 2);
QUIB_AT(overlayContent, 13372, 2);
QUIB_AT(roomMap, 13376, 4);
QUIB_AT(roomRecord, 13380, 4);
QUIB_AT(roomItems, 13384, 4);
QUIB_AT(roomDoors, 13388, 4);
QUIB_AT(roomEnemies, 13392, 4);
QUIB_AT(playerVisible, 13396, 2);
QUIB_AT(playerFrame, 13398, 2);
QUIB_AT(playerFacing, 13400, 2);
QUIB_AT(fallCount, 13402, 2);
QUIB_AT(onPole, 13404, 2);
QUIB_AT(climbKind, 13406, 2);
QUIB_AT(jumpPhase, 13408, 2);
QUIB_AT(playerX, 13410, 2);
QUIB_AT(playerY, 13412, 2);
QUIB_AT(checkpointX, 13414, 2);
QUIB_AT(checkpointY, 13416, 2);
QUIB_AT(checkpointColumn, 13418, 2);
QUIB_AT(checkpointRow, 13420, 2);
QUIB_AT(deathKind, 13422, 2);
QUIB_AT(deathStart, 13424, 4);
QUIB_AT(enemyBlocked, 13428, 2);
QUIB_AT(villainX, 13430, 2);
QUIB_AT(villainY, 13432, 2);
QUIB_AT(villainFrame, 13434, 2);
QUIB_AT(enemyX, 13436, 10);
QUIB_AT(waveIndex, 13448, 2);
QUIB_AT(waveTick, 13450, 2);
QUIB_AT(menuSelection, 13452, 2);
QUIB_AT(dialog, 13454, 2);
QUIB_AT(completePhase, 13458, 2);
QUIB_AT(entryLetter, 13460, 2);
QUIB_AT(entryCursor, 13462, 2);
QUIB_AT(entryIndex, 13466, 2);
QUIB_AT(deathProgress, 13468, 4);
QUIB_AT(spawnTime, 13472, 4);
QUIB_AT(shotTime, 13476, 4);
QUIB_AT(timeMark, 13480, 4);
QUIB_AT(popupStart, 13484, 4);
QUIB_AT(imageTable, 13488, 400);
QUIB_AT(levelDataTable, 13888, 44);
QUIB_AT(wipe, 13932, 12);
QUIB_AT(sound, 13944, 19728);
QUIB_AT(songCycle, 33672, 16);
QUIB_AT(songIndex, 33688, 1);
QUIB_AT(reserved1, 33690, 2);
QUIB_AT(reserved2, 33692, 2);
QUIB_AT(resumed, 33694, 1);
QUIB_AT(layoutMark, 33695, 1);
QUIB_AT(layoutMark2, 33696, 1);
#undef QUIB_AT

// Screen callbacks.
using ScreenRoutine = void (*)();
using ScreenStylusRoutine = void (*)(int16_t x, int16_t y);
using ScreenKeyRoutine = void (*)(uint8_t code);

// The run-time addresses that the record image keeps only as zero slots.
struct GameLinks {
  ScreenRoutine onEnter;
  ScreenStylusRoutine onStylus;
  ScreenKeyRoutine onKey;
  ScreenRoutine onTick;
  ScreenRoutine onLeave;
  Surface* gameScreen;          // the engine's screen surface
  uint8_t* screenPixels;
  Surface* cleanBuffer;
  uint8_t* cleanPixels;
  Surface* savedFrame;
  uint8_t* savedPixels;
  Surface* roomStore;
  uint8_t* roomStorePixels;
  uint8_t* roomMap;             // current room map in the room store
  uint8_t* roomRecord;          // current room record in rooms
  uint8_t* roomItems;           // roomRecord + 5
  uint8_t* roomDoors;           // roomRecord + 55
  uint8_t* roomEnemies;         // roomRecord + 105
  void* imageTable[IMG_SLOTS];           // loaded image resources by slot
  void* levelDataTable[LEVEL_DATA_SLOTS];  // loaded level data
  uint8_t* wipeTarget;          // pixels a running wipe writes to, addressed as a frame
  const uint8_t* wipeSource;    // the 160 x 160 picture it reveals; null reveals index 0
};

// Where play starts in place of a level's own start: quib --room, trying
// one room of a level given on the command line. level 0: none.
struct RoomStart {
  int16_t level;
  int16_t column, row;          // the room
  int16_t x, y;                 // the hero's top-left corner, play-field pixels
};

// The game's run-time state that is not part of the saved image: zero-filled
// at GameCreate, never written to the preferences file, free to change its
// layout from one build to the next. State that need not survive a restart
// goes here.
struct GameRuntime {
  RoomStart roomStart;          // set by GameStart; LevelLoad starts that level there
  // the player's options (set at GameStart from the engine's SysOptionOn)
  uint8_t hurtFlash;       // hurt-flash: every health loss flashes the hero and the HUD's health bar
  uint8_t fallProtection;  // fall-protection: the protection after a (re)spawn also holds a fall
  // the hurt flash
  int16_t healthSeen;      // health when the hero was last drawn in play
  int16_t flashFrames;     // frames left of the running flash cycle; 0: none runs
};

GameRecord* GameRec();   // the registered record (SysGetGameRecord); null when none
GameRuntime* GameRun();  // the run-time state beside it
// The layout marks of a record image (layoutMark 1, layoutMark2 0): true when
// the image is laid out as this record.
bool GameRecordValid(const GameRecord* rec);
void GameRecordMark(GameRecord* rec);  // sets the marks
GameLinks* GameLink();   // its run-time addresses
