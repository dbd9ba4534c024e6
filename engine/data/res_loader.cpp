// SPDX-License-Identifier: GPL-3.0-or-later
// The resource loader: the built-in pack first, then the data files
// "xxxx%04x.bin" in the current directory, the user's data directory and the
// installed data directory. Every loaded block is a private tracked copy.
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/options.h"

namespace {

enum : int { RES_FILE_LOCATIONS = 3 };
enum : uint32_t { RES_FILE_LIMIT = 65536 };  // sizes are 16-bit; larger files are refused

const ResPack* gPackOverride = nullptr;
std::string gInstallOverride;
bool gInstallOverridden = false;
std::set<std::string> gRefusedTold;  // data files already reported as refused

ResPack ActivePack() { return gPackOverride != nullptr ? *gPackOverride : ResBuiltinPack(); }

// The built-in copy of a resource.
bool FindBuiltin(ResourceId id, const uint8_t** data, uint32_t* size) {
  return ResPackFind(ActivePack(), id, data, size);
}

std::string LocationFolder(int location) {
  if (location == RES_FOLDER_CURRENT) return ".";
  if (location == RES_FOLDER_USER) return PlatUserDataDir();
  return gInstallOverridden ? gInstallOverride : PlatInstallDataDir();
}

std::string LocationPath(int location, ResourceId id) {
  char name[13];
  ResDataFileName(id, name);
  return location == RES_FOLDER_CURRENT ? std::string(name) : LocationFolder(location) + "/" + name;
}

// Opens the data file of one location: null when it is missing or refused
// (not a regular file, or it does not open), which is reported once per path.
// size gets its length, or 0 when it is empty, unreadable or too long for a
// 16-bit size.
std::FILE* OpenDataFile(int location, ResourceId id, uint32_t* size) {
  *size = 0;
  const std::string path = LocationPath(location, id);
  DataOpenResult result = DATA_OPEN_OK;
  int error = 0;
  std::FILE* file = DataOpenInput(path, &result, &error);
  if (file == nullptr) {
    if (result != DATA_OPEN_MISSING && gRefusedTold.insert(path).second) {
      DataReport("data file " + path + " skipped: " + DataOpenReason(result, error), false);
    }
    return nullptr;
  }
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > 0 && end < long(RES_FILE_LIMIT) && std::fseek(file, 0, SEEK_SET) == 0 &&
        std::fgetc(file) != EOF && std::fseek(file, 0, SEEK_SET) == 0) {
      *size = uint32_t(end);
    }
  }
  return file;
}

// A tracked copy of the file's whole contents; null when it is empty, when
// no block can be had or when the file delivers fewer bytes than its size.
void* LoadDataFile(int location, ResourceId id) {
  uint32_t size = 0;
  std::FILE* file = OpenDataFile(location, id, &size);
  if (file == nullptr) return nullptr;
  void* block = size != 0 ? SysAlloc(uint16_t(size), 1) : nullptr;
  if (block != nullptr && std::fread(block, 1, size, file) != size) {
    SysFree(block);
    block = nullptr;
  }
  std::fclose(file);
  return block;
}

}  // namespace

const char* ResGetFolder(uint16_t location) {
  static std::string folder;
  folder = LocationFolder(location <= RES_FOLDER_INSTALL ? int(location) : int(RES_FOLDER_INSTALL));
  return folder.c_str();
}

void ResDataFileName(ResourceId id, char* name) { std::snprintf(name, 13, "xxxx%04x.bin", unsigned(id)); }

void ResUsePack(const ResPack* pack) { gPackOverride = pack; }

void ResSetInstallDir(const char* dir) {
  gInstallOverridden = dir != nullptr;
  gInstallOverride = dir != nullptr ? dir : "";
}

uint16_t ResGetSize(ResourceId id) {
  const uint8_t* data = nullptr;
  uint32_t answer = 0;
  if (!FindBuiltin(id, &data, &answer) || answer == 0) {
    answer = 0;
    for (int location = 0; location < RES_FILE_LOCATIONS; location++) {
      uint32_t size = 0;
      std::FILE* file = OpenDataFile(location, id, &size);
      if (file == nullptr) continue;
      std::fclose(file);
      answer = size;
      if (size != 0) break;
    }
  }
  return answer > RES_MAX_SIZE ? 0 : uint16_t(answer);
}

void* ResLoad(ResourceId id) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (ResGetSize(id) != 0 && FindBuiltin(id, &data, &size) && size != 0 && size <= RES_MAX_SIZE) {
    void* block = SysAlloc(uint16_t(size), 1);
    if (block != nullptr) {
      SysCopy(block, data, uint16_t(size));
      return block;
    }
  }
  for (int location = 0; location < RES_FILE_LOCATIONS; location++) {
    void* block = LoadDataFile(location, id);
    if (block != nullptr) return block;
  }
  return nullptr;
}
