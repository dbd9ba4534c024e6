// SPDX-License-Identifier: GPL-3.0-or-later
// The module loader: a crunched ProTracker header, its crunched pattern data
// and the shared sample bank become the loaded module; and the replay's
// start and stop.
#include <cstring>

#include "game/formats/formats.h"
#include "game/sound/sound.h"

namespace {

// ModLoad builds a whole module in a LoadedModule on the stack, and only then does Install copy it
// into the shared record and links while a SoundGuard is held, the same guard ModMix holds while
// it mixes. From then on the links own the pattern bank and the sample blocks, until ModUnload
// takes them out under the guard and gives them back after it. A load always unloads first, so one
// that fails leaves no module installed. Loading does not start the music: ModPlay must follow,
// and ModStop keeps the module and the song position.
uint16_t WordsAsBytes(const uint8_t* p) {
  const uint32_t bytes = (uint32_t(p[0]) << 8 | p[1]) * 2;
  // The doubled count can pass 16 bits: 0x8000 words are 65536 bytes, which would wrap to 0, so it
  // is held at 65535.
  return static_cast<uint16_t>(bytes > 0xFFFF ? 0xFFFF : bytes);
}

// A module being assembled, before it is installed in the record.
struct LoadedModule {
  uint8_t positions[MOD_POSITIONS];
  uint8_t songLength;
  uint8_t patternCount;
  ModSample samples[MOD_SAMPLES];
  // Blocks from ResLoad, given back with SysRelease; null for an empty or missing sample.
  uint8_t* sampleData[MOD_SAMPLES];
  // Memory from SysAlloc, given back with SysFree, unlike the sample blocks.
  uint8_t* bank;
  uint32_t bankSize;
};

void ReadSequence(const uint8_t* header, LoadedModule* m) {
  // The limit keeps both the loop below and Install's copy inside the position table.
  m->songLength = header[MOD_HDR_SONG_LENGTH] < MOD_POSITIONS ? header[MOD_HDR_SONG_LENGTH] : uint8_t(MOD_POSITIONS);
  m->patternCount = 1;
  for (int p = 0; p < m->songLength; p++) {
    m->positions[p] = header[MOD_HDR_POSITIONS + p];
    // The header's pattern count is worked out from the positions that are played: 0, 3, 1 give 4.
    if (m->positions[p] + 1 > m->patternCount) m->patternCount = static_cast<uint8_t>(m->positions[p] + 1);
  }
}

// On failure the bank stays null, as ModLoad zeroed the module, and ModPlay then refuses to start.
void ReadPatterns(uint16_t header, LoadedModule* m) {
  const ResourceId id = static_cast<ResourceId>(header + MOD_PATTERN_OFFSET);
  void* packed = ResLoad(id);
  if (packed == nullptr) {
    SysDebugMessage("STC crunched pattern data is missing!", 0);
    return;
  }
  const uint16_t packedSize = ResGetSize(id);
  const uint16_t size = static_cast<uint16_t>(S404UnpackedSize(packed, packedSize) & 0xFFFF);
  m->bank = size != 0 ? static_cast<uint8_t*>(SysAlloc(size, 0)) : nullptr;
  if (m->bank != nullptr) {
    // Bytes the decruncher leaves unwritten stay 0, which ReadCell takes as an empty cell.
    SysFill(m->bank, size, 0);
    S404Decrunch(packed, packedSize, m->bank, size);
    m->bankSize = size;
  }
  SysRelease(packed);
}

// A resource shorter than its header record is not read past its end.
void CutToResource(ModSample* sample, uint16_t size) {
  if (sample->length > size) sample->length = size;
  // A loop that starts outside the resource is dropped; one that only ends outside is shortened.
  // With 1000 bytes, a loop of 400 from 800 becomes 200. The sum is taken as int, so it cannot
  // wrap.
  if (sample->loopStart >= size) {
    sample->loopLength = 0;
  } else if (sample->loopStart + sample->loopLength > size) {
    sample->loopLength = static_cast<uint16_t>(size - sample->loopStart);
  }
}

// Slot i loads resource MOD_SAMPLE_BASE + i whichever header is read; the header supplies only
// lengths, loops, volume and finetune.
void ReadSamples(const uint8_t* header, LoadedModule* m) {
  for (int i = 0; i < MOD_SAMPLES; i++) {
    const uint8_t* record = header + MOD_HDR_SAMPLES + MOD_HDR_SAMPLE_SIZE * i;
    ModSample& sample = m->samples[i];
    sample.data = 0;
    sample.length = WordsAsBytes(record + MOD_SMP_LENGTH);
    sample.finetune = record[MOD_SMP_FINETUNE] & 15;
    sample.volume = record[MOD_SMP_VOLUME];
    sample.loopStart = WordsAsBytes(record + MOD_SMP_LOOP_START);
    sample.loopLength = WordsAsBytes(record + MOD_SMP_LOOP_LENGTH);
    m->sampleData[i] = nullptr;
    if (sample.length == 0) continue;
    const ResourceId id = static_cast<ResourceId>(MOD_SAMPLE_BASE + i);
    m->sampleData[i] = static_cast<uint8_t*>(ResLoad(id));
    if (m->sampleData[i] == nullptr) {
      // A missing sample does not fail the load: its pointer stays null and StartNote skips its
      // notes.
      SysDebugMessage("Sample for MOD is missing!!!", 0);
      continue;
    }
    CutToResource(&sample, ResGetSize(id));
  }
}

// The caller holds the SoundGuard; ownership of the bank and sample blocks passes to the links
// here.
void Install(SoundRecord* s, uint16_t header, const LoadedModule& m) {
  SoundLinks* links = ModLinks();
  std::memset(s->positionTable, 0, sizeof s->positionTable);
  std::memcpy(s->positionTable, m.positions, m.songLength);
  s->songLength = m.songLength;
  s->patternCount = m.patternCount;
  std::memcpy(s->samples, m.samples, sizeof s->samples);
  for (int i = 0; i < MOD_SAMPLES; i++) links->sampleData[i] = m.sampleData[i];
  links->patternBanks[0] = m.bank;
  links->patternBankSize[0] = m.bankSize;
  s->currentModule = header;
  ModResetReplay(s);
}

// The caller holds the SoundGuard. Position and counters are untouched, so a later ModPlay goes on
// from the same place.
void StopLocked(SoundRecord* s) {
  for (int k = 0; k < MIX_MUSIC_CHANNELS; k++) s->channels[k].active = 0;
  s->musicRunning = 0;
}

}  // namespace

void ModResetReplay(SoundRecord* s) {
  s->tempo = MOD_TEMPO_START;
  s->speed = MOD_SPEED_START;
  s->position = 0;
  s->row = 0;
  // ModMix steps when a counter reaches its limit, so from 0 the first row is played one full
  // row's time after the start.
  s->tickCounter = 0;
  s->rowCounter = 0;
  s->samplesPerTick = uint32_t(s->mixRate) * 60 / (MOD_TEMPO_START * 24);
  s->samplesPerRow = MOD_SPEED_START * s->samplesPerTick;
  s->loopRow = 0;
  s->loopCount = 0;
  s->patternDelay = 0;
  TrackState& t = s->tracks;
  for (int k = 0; k < MOD_TRACKS; k++) {
    t.lastSample[k] = MOD_NO_SAMPLE;
    t.effect[k] = 0;
    t.param[k] = 0;
    t.command[k] = 0;
    t.lastPeriod[k] = 0;
  }
}

void ModLoad(uint16_t header) {
  // Done first, so that the old module's memory is free before the new one is loaded.
  ModUnload();
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  void* packed = ResLoad(header);
  if (packed == nullptr) {
    SysDebugMessage("MOD header is missing!", 0);
    return;
  }
  auto* plain = static_cast<uint8_t*>(SysAlloc(MOD_HEADER_BLOCK, 0));
  if (plain == nullptr) {
    SysRelease(packed);
    return;
  }
  SysFill(plain, MOD_HEADER_BLOCK, 0);
  S404Decrunch(packed, ResGetSize(header), plain, MOD_HEADER_BLOCK);
  LoadedModule module;
  std::memset(&module, 0, sizeof module);
  ReadSequence(plain, &module);
  ReadPatterns(header, &module);
  ReadSamples(plain, &module);
  {
    // Loading and decrunching are finished by now, so the mixer is held up only for the copying.
    SoundGuard hold;
    Install(s, header, module);
  }
  SysFree(plain);
  SysRelease(packed);
}

// The pointers are moved to locals under the guard and freed after it, when the mixer can no
// longer reach them.
void ModUnload() {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundLinks* links = ModLinks();
  uint8_t* bank = nullptr;
  uint8_t* data[MOD_SAMPLES] = {};
  {
    SoundGuard hold;
    StopLocked(s);
    bank = links->patternBanks[0];
    links->patternBanks[0] = nullptr;
    links->patternBankSize[0] = 0;
    for (int i = 0; i < MOD_SAMPLES; i++) {
      data[i] = links->sampleData[i];
      links->sampleData[i] = nullptr;
    }
    // the music channels keep their sample record, not its data
    for (int k = 0; k < MIX_MUSIC_CHANNELS; k++) {
      ChannelLinks& link = links->channels[k];
      // With no loop and not active, MixSpan counts the channel as resting and never reads the old
      // addresses.
      link.start = link.end = link.loop = nullptr;
    }
    s->currentModule = 0;
  }
  SysFree(bank);
  for (uint8_t* block : data) {
    if (block != nullptr) SysRelease(block);
  }
}

void ModPlay() {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  // If any of these is missing the call does nothing and reports nothing.
  if (s->musicVolume != 0 && s->currentModule != 0 && ModLinks()->patternBanks[0] != nullptr) s->musicRunning = 1;
}

void ModStop() {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  StopLocked(s);
}
