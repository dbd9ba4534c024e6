// SPDX-License-Identifier: GPL-3.0-or-later
// Targets of the data formats: the S404 decruncher and the resource pack.
#include <cstring>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/options.h"
#include "game/formats/formats.h"
#include "tests/fuzz/fuzz.h"
#include "tools/quibpack/quibpack.h"

namespace {
enum : uint32_t {
  FUZZ_S404_MOST = 1u << 20,     // output room for a block that claims more
  FUZZ_CRUNCH_MOST = 4096,       // bytes crunched for the round trip
};
volatile uint32_t gSink;  // keeps the reads of the entries' bytes
}  // namespace

int FuzzS404Decrunch(const uint8_t* data, size_t size) {
  const uint32_t blockSize = uint32_t(size);
  const uint32_t unpacked = S404UnpackedSize(data, blockSize);
  // exactly the room the block asks for, so that a write past it is seen
  const uint32_t room = unpacked < FUZZ_S404_MOST ? unpacked : FUZZ_S404_MOST;
  std::vector<uint8_t> dest(room);
  const S404Status status = S404DecrunchStatus(data, blockSize, dest.data(), room);
  FuzzCheck(status <= S404_BROKEN, "S404 status");
  FuzzCheck(S404Decrunch(data, blockSize, dest.data(), room) == (status == S404_EXACT), "S404Decrunch agrees");
  std::vector<uint8_t> plain;
  const bool restored = S404Restore(std::vector<uint8_t>(data, data + size), &plain);
  if (restored) FuzzCheck(plain.size() == unpacked && plain == dest, "S404Restore agrees with the decruncher");
  // the input as plain data: crunched and back, byte for byte
  const uint32_t part = blockSize < FUZZ_CRUNCH_MOST ? blockSize : FUZZ_CRUNCH_MOST;
  const std::vector<uint8_t> block = S404Crunch(data, part);
  std::vector<uint8_t> back(part);
  FuzzCheck(S404Decrunch(block.data(), uint32_t(block.size()), back.data(), part), "crunched block decrunches");
  FuzzCheck(part == 0 || std::memcmp(back.data(), data, part) == 0, "round trip");
  return 0;
}

int FuzzResPack(const uint8_t* data, size_t size) {
  const ResPack pack{data, uint32_t(size)};
  const uint32_t count = ResPackCount(pack);
  uint32_t sum = 0;
  std::vector<ResourceId> ids;
  for (uint32_t i = 0; i <= count; i++) {
    ResourceId id = 0;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!ResPackAt(pack, i, &id, &bytes, &length)) continue;
    FuzzCheck(i < count, "entry past the count");
    for (uint32_t k = 0; k < length; k++) sum += bytes[k];
    ids.push_back(id);
  }
  std::vector<PackEntry> entries;
  PackRead(std::vector<uint8_t>(data, data + size), &entries);
  // the loader over the pack: what it hands out is a tracked copy of the entry
  SysStartup startup;
  startup.modules = SYS_MODULE_MEMORY;
  FuzzCheck(SysStartModules(startup), "engine start");
  ResUsePack(&pack);
  ResSetInstallDir("/nonexistent-quib-fuzz");
  PlatSetUserDataDir("/nonexistent-quib-fuzz");
  ids.push_back(0);
  ids.push_back(0xFFFF);
  for (ResourceId id : ids) {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    const bool found = ResPackFind(pack, id, &bytes, &length);
    void* block = ResLoad(id);
    if (found && length != 0 && length <= RES_MAX_SIZE) {
      FuzzCheck(block != nullptr && SysBlockSize(block) == length, "loaded size");
      FuzzCheck(std::memcmp(block, bytes, length) == 0, "loaded bytes");
    }
    if (block != nullptr) SysRelease(block);
  }
  ResUsePack(nullptr);
  ResSetInstallDir(nullptr);
  PlatSetUserDataDir("");
  SysStopModules();
  gSink = sum;
  return 0;
}
