// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the resource pack: entries are checked against the pack's size
// before their bytes are handed out.
#include <cstring>

#include "engine/data/data.h"

namespace {

uint32_t ReadLittle32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// A pack that fails any header check counts as zero entries, so ResPackAt and ResPackFind simply
// find nothing in it.
uint32_t ResPackCount(ResPack pack) {
  if (pack.data == nullptr || pack.size < RES_PACK_HEADER_SIZE) return 0;
  if (std::memcmp(pack.data, "QPAK", 4) != 0) return 0;
  const uint32_t count = ReadLittle32(pack.data + 4);
  // Dividing the space left, rather than multiplying the count, keeps a huge count from wrapping
  // 32 bits and slipping through.
  if (count > (pack.size - RES_PACK_HEADER_SIZE) / RES_PACK_ENTRY_SIZE) return 0;
  return count;
}

bool ResPackAt(ResPack pack, uint32_t index, ResourceId* id, const uint8_t** data, uint32_t* size) {
  if (index >= ResPackCount(pack)) return false;
  const uint8_t* entry = pack.data + RES_PACK_HEADER_SIZE + RES_PACK_ENTRY_SIZE * index;
  const uint32_t offset = ReadLittle32(entry + 4);
  const uint32_t length = ReadLittle32(entry + 8);
  // The offset is tested first so that the subtraction cannot wrap. In a pack of 100 bytes, offset
  // 90 with length 10 passes and length 11 is refused.
  if (offset > pack.size || length > pack.size - offset) return false;
  if (id != nullptr) *id = ResourceId(entry[0] | entry[1] << 8);
  if (data != nullptr) *data = pack.data + offset;
  if (size != nullptr) *size = length;
  return true;
}

// A binary search, so the entries must be sorted by ascending id. The bounds of a match are
// checked by ResPackAt, and a damaged entry gives false just like an absent id.
bool ResPackFind(ResPack pack, ResourceId id, const uint8_t** data, uint32_t* size) {
  uint32_t low = 0, high = ResPackCount(pack);
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const uint8_t* entry = pack.data + RES_PACK_HEADER_SIZE + RES_PACK_ENTRY_SIZE * middle;
    const ResourceId found = ResourceId(entry[0] | entry[1] << 8);
    if (found == id) return ResPackAt(pack, middle, nullptr, data, size);
    if (found < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}
