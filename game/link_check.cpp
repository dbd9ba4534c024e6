// SPDX-License-Identifier: GPL-3.0-or-later
// The program a game folder's library is linked into whole, to show that it
// needs nothing from the folders after it: an empty built-in pack stands in
// for the program's own.
#include "engine/data/data.h"

ResPack ResBuiltinPack() { return ResPack{nullptr, 0}; }

int main() { return 0; }
