// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer program of one target, named by QUIB_FUZZ_ENTRY.
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return QUIB_FUZZ_ENTRY(data, size); }
