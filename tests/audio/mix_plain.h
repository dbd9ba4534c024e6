// SPDX-License-Identifier: GPL-3.0-or-later
// The plain mixer: ModMix as first written, one output sample at a time with
// the tick and row tested and every channel's state read from and written to
// the record on every sample. The fast ModMix must match it byte for byte.
#pragma once

#include <cstdint>

void ModMixPlain(void* data, uint8_t* out, uint32_t count);
