// An empty resource pack, for builds without compiled assets.
#include "engine/data/data.h"

ResPack ResBuiltinPack() { return ResPack{nullptr, 0}; }
