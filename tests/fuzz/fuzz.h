// Fuzz targets: each entry takes one arbitrary input at a boundary where
// outside data enters and returns 0. A fault the sanitizers see, or a broken
// invariant (FuzzCheck), stops the process. The same entries serve the
// libFuzzer programs (QUIB_FUZZ) and the replay of tests/data/fuzz in the
// normal test suite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

int FuzzS404Decrunch(const uint8_t* data, size_t size);   // s404: a crunched block, and a round trip
int FuzzResPack(const uint8_t* data, size_t size);        // respack: a resource pack, through the loader
int FuzzLevelLoad(const uint8_t* data, size_t size);      // level: room records, maps, palm text, then play
int FuzzModulePlay(const uint8_t* data, size_t size);     // modplay: a module through ModLoad and ModMix
int FuzzPrefImage(const uint8_t* data, size_t size);      // pref: the preferences file, then the game on it
int FuzzControls(const uint8_t* data, size_t size);       // controls: the controls file parser
int FuzzHeadlessScript(const uint8_t* data, size_t size); // script: the headless script parser
int FuzzLevelSource(const uint8_t* data, size_t size);    // levelsource: quibpack's level source reader
int FuzzLevelTiled(const uint8_t* data, size_t size);     // tiled: quibpack's Tiled map import
int FuzzModRead(const uint8_t* data, size_t size);        // modread: quibpack's ProTracker reader
int FuzzPngRead(const uint8_t* data, size_t size);        // png: quibpack's indexed PNG reader

struct FuzzTarget {
  const char* name;  // the corpus folder below tests/data/fuzz
  int (*entry)(const uint8_t* data, size_t size);
};
const FuzzTarget* FuzzTargets(int* count);

// Stops the process with a message when an invariant fails.
void FuzzCheck(bool ok, const char* what);

// Reads an input front to back; past its end every read gives 0.
struct FuzzReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() { return uint16_t(Byte() << 8 | Byte()); }
  // The next n bytes (fewer at the end); *got gets how many.
  const uint8_t* Take(size_t n, size_t* got) {
    const size_t left = size - at;
    *got = n < left ? n : left;
    const uint8_t* p = data + at;
    at += *got;
    return p;
  }
  const uint8_t* Rest(size_t* got) { return Take(size - at, got); }
};

// A scratch folder of this process, removed at exit, and a file in it
// holding the input (for readers that take a path); its path.
const std::string& FuzzScratchFolder();
std::string FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
