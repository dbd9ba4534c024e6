// Data: the resource loader and the preferences file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/api/api.h"

void PrefLoad();   // reads the preferences file over the game's image; zero-fills it when there is none
void PrefSave();   // replaces the preferences file with the game's image; the old file stays on failure

// The resource pack linked into the program (number -> bytes), written by the
// asset compiler. Layout, little-endian:
//   0        "QPAK"
//   4        uint32 count
//   8        count entries of 12 bytes: uint16 id, uint16 0, uint32 offset, uint32 size,
//            ascending ids; offset from the start of the pack
//   ...      the resources, each starting at a multiple of 4
struct ResPack {
  const uint8_t* data;
  uint32_t size;
};
ResPack ResBuiltinPack();

enum : uint32_t {
  RES_PACK_HEADER_SIZE = 8,
  RES_PACK_ENTRY_SIZE = 12,
};

uint32_t ResPackCount(ResPack pack);  // entries; 0 when the pack is empty or not a pack
// Entry index of the pack; false when out of range or pointing outside the pack.
bool ResPackAt(ResPack pack, uint32_t index, ResourceId* id, const uint8_t** data, uint32_t* size);
// The bytes of one resource; false when the pack does not hold it.
bool ResPackFind(ResPack pack, ResourceId id, const uint8_t** data, uint32_t* size);

// Data-file name of a resource: "xxxx%04x.bin" (lower-case hex); name needs 13 bytes.
void ResDataFileName(ResourceId id, char* name);

// Test hooks: a pack searched in place of the built-in one (null restores the
// built-in pack), and a folder searched third in place of the installed data
// directory (null restores it).
void ResUsePack(const ResPack* pack);
void ResSetInstallDir(const char* dir);
