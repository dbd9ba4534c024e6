// Audio: the output stream and its mixing thread.
#pragma once

#include <cstdint>

#include "engine/api/api.h"

struct AudioState;

bool SndInit();       // false when the state block or a buffer cannot be had
void SndShutdown();
