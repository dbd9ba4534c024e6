// SPDX-License-Identifier: GPL-3.0-or-later
// The page saves no PNG frames: it has no libpng and no --frames option.
#include "engine/platform/backend.h"

bool PlatSavePng(const char*, const uint16_t*, int, int) { return false; }
