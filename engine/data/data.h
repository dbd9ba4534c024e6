// SPDX-License-Identifier: GPL-3.0-or-later
// Data: the resource loader and the preferences file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/api/api.h"

// Reads the preferences file over the game's image; zero-fills it when there
// is none. A file that cannot be read (or is not a regular file) leaves the
// image zero-filled and is not written at exit; a damaged one (cut short,
// longer than the image, failed layout marks) is kept aside before the save.
void PrefLoad();
bool PrefWasMissing();  // true when this run's PrefLoad found no preferences file: a first start
// Replaces the preferences file (the target of a symbolic link, in its own
// folder) with the game's image, keeping its permission bits; the old file
// stays on failure, which is reported on standard error and in the window.
void PrefSave();

enum : uint32_t {
  PREF_NEW_FILE_MODE = 0600,  // permission bits of a file made by the first save
  PREF_REJECTED_KEEP = 5,     // damaged files kept aside, the newest ones
  PREF_STALE_SECONDS = 60,    // a temporary file this old was left by an interrupted save
  PREF_LINK_DEPTH = 40,       // symbolic links followed before giving up
};

// Preferences housekeeping. The file a chain of symbolic links from path
// ends at (path itself when it is no link); false with reason on a loop.
bool PrefResolveLinks(const std::string& path, std::string* target, std::string* reason);
// Copies source into dir as "<name>.rejected-YYYYMMDD-HHMMSS" and keeps only
// the newest PREF_REJECTED_KEEP such copies. kept gets the copy's path, ""
// when source is gone; false with reason when no copy could be made.
bool PrefKeepRejected(const std::string& dir, const std::string& name, const std::string& source,
                      std::string* kept, std::string* reason);
// Removes temporary files ".<name>.XXXXXX" of interrupted saves from dir.
void PrefRemoveStaleTemporaries(const std::string& dir, const std::string& name);

// Outside input opened for reading: regular files only, never blocking.
enum DataOpenResult : int {
  DATA_OPEN_OK = 0,
  DATA_OPEN_MISSING,      // the file does not exist (nor a folder on its way)
  DATA_OPEN_FAILED,       // it exists but does not open (error says why)
  DATA_OPEN_NOT_REGULAR,  // a folder, FIFO, device or socket
};
// The open file, or null with result (and error, an errno value) saying why.
std::FILE* DataOpenInput(const std::string& path, DataOpenResult* result, int* error);
std::string DataOpenReason(DataOpenResult result, int error);  // words for a failed open
// A note to the player on standard error ("<program>: text"); with box, in
// the window's debug message box as well (SysDebugMessage).
void DataReport(const std::string& text, bool box);
bool DataWriteAll(int fd, const uint8_t* bytes, size_t size);  // false with errno set
std::string DataFolderOf(const std::string& path);             // "." for a bare name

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
