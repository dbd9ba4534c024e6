// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz targets: each entry takes one arbitrary input at a boundary where
// outside data enters and returns 0. A fault the sanitizers see, or a broken
// invariant (FuzzCheck), stops the process. The same entries serve the
// libFuzzer programs (QUIB_FUZZ) and the replay of tests/data/fuzz in the
// normal test suite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entries of tests/fuzz/targets.def.
#define QUIB_FUZZ_TARGET(name, entry, what) int entry(const uint8_t* data, size_t size);
#include "tests/fuzz/targets.def"
#undef QUIB_FUZZ_TARGET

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
