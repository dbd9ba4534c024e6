// SPDX-License-Identifier: GPL-3.0-or-later
// Tracked memory: every run-time block is recorded in the allocation table,
// and whatever is left at exit is released by the table's shutdown.
#include <cstdlib>
#include <cstring>

#include "engine/core/core.h"

// Hands out heap blocks and notes each in a table held by the engine record, where a null block
// marks a free entry. Allocation takes the first free entry, while freeing and size queries search
// for the pointer, so all of them scan the table. allocLive has to match the number of used
// entries, because freeing and shutdown stop early once it is zero. SysMemoryInit must come first:
// without a table, allocation returns null.
enum : uint16_t { ALLOC_START_CAPACITY = 128 };

bool SysMemoryInit() {
  EngineRecord* e = SysEngine();
  e->allocLive = 0;
  e->allocTable = static_cast<AllocEntry*>(std::calloc(ALLOC_START_CAPACITY + 1, sizeof(AllocEntry)));
  if (e->allocTable == nullptr) return false;
  e->allocCapacity = ALLOC_START_CAPACITY;
  e->allocGrown = 0;
  return true;
}

void SysMemoryShutdown() {
  EngineRecord* e = SysEngine();
  if (e->allocTable == nullptr) return;
  // SysFree lowers allocLive, so the scan ends with the last live block.
  for (uint16_t i = 0; i < e->allocCapacity && e->allocLive != 0; i++) {
    if (e->allocTable[i].block != nullptr) SysFree(e->allocTable[i].block);
  }
  std::free(e->allocTable);
  e->allocTable = nullptr;
  e->allocCapacity = 0;
  e->allocLive = 0;
}

void* SysAllocBlock(uint32_t size, uint32_t flags) {
  EngineRecord* e = SysEngine();
  // One entry below the capacity stays unused: at 128, the 127th block is granted and the next
  // refused. The table does not grow by itself.
  if (e->allocTable == nullptr || e->allocLive + 1 >= e->allocCapacity) return nullptr;
  AllocEntry* entry = nullptr;
  for (uint16_t i = 0; i < e->allocCapacity; i++) {
    if (e->allocTable[i].block == nullptr) {
      entry = &e->allocTable[i];
      break;
    }
  }
  if (entry == nullptr) return nullptr;
  // malloc(0) may answer null; a zero-size block is still a block
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) return nullptr;
  std::memset(entry, 0, sizeof *entry);
  entry->block = block;
  // A zero-size request is recorded as 0 although one byte was allocated, so SysBlockSize answers
  // 0 for it.
  entry->size = size & 0x7FFFFFFFu;
  entry->flag = static_cast<uint8_t>(flags & 1);
  e->allocLive++;
  return block;
}

void* SysAlloc(uint16_t size, uint32_t flags) { return SysAllocBlock(size, flags); }

void SysFree(void* block) {
  EngineRecord* e = SysEngine();
  if (block == nullptr || e->allocLive == 0 || e->allocTable == nullptr) return;
  for (uint16_t i = 0; i < e->allocCapacity; i++) {
    AllocEntry* entry = &e->allocTable[i];
    // Only a pointer found in the table is freed; an unknown one is ignored.
    if (entry->block == block) {
      std::free(block);
      std::memset(entry, 0, sizeof *entry);
      e->allocLive--;
      return;
    }
  }
}

void SysRelease(void* block) { SysFree(block); }

void SysSetAllocCapacity(uint16_t entries) {
  EngineRecord* e = SysEngine();
  if (e->allocTable == nullptr || entries < e->allocCapacity) return;
  auto* table = static_cast<AllocEntry*>(std::calloc(static_cast<size_t>(entries) + 1, sizeof(AllocEntry)));
  if (table == nullptr) return;
  // Only the table moves, so block pointers already handed out stay valid. The added entries are
  // zero from calloc and therefore free.
  std::memcpy(table, e->allocTable, sizeof(AllocEntry) * (static_cast<size_t>(e->allocCapacity) + 1));
  std::free(e->allocTable);
  e->allocTable = table;
  e->allocCapacity = entries;
  e->allocGrown = 1;
}

uint32_t SysBlockSize(const void* block) {
  EngineRecord* e = SysEngine();
  if (block == nullptr || e->allocTable == nullptr) return 0;
  for (uint16_t i = 0; i < e->allocCapacity; i++) {
    if (e->allocTable[i].block == block) return e->allocTable[i].size;
  }
  return 0;
}
