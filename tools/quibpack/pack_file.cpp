// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the resource pack, and turning it into a C++ source.
#include <algorithm>
#include <cstring>

#include "engine/data/data.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Builds the pack as a header, an entry table and then the data blocks, reads it back into
// entries, and prints it as a C++ array. PackWrite sizes the table first, then appends each block
// and fills in its table slot. PutLittle32 only overwrites bytes that already exist, so the table
// must be allocated before it is called. PackRead goes through the engine's ResPack functions for
// the count and the entries.
void PutLittle32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) (*out)[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> PackWrite(std::vector<PackEntry> entries) {
  // The stable sort keeps entries with equal ids in the order they were passed in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PackEntry& a, const PackEntry& b) { return a.id < b.id; });
  const size_t tableEnd = RES_PACK_HEADER_SIZE + RES_PACK_ENTRY_SIZE * entries.size();
  // Rounds up to a multiple of 4, so 45 becomes 48; the zero fill also covers table bytes that are
  // not written below.
  std::vector<uint8_t> pack((tableEnd + 3) / 4 * 4, 0);
  std::memcpy(pack.data(), "QPAK", 4);
  PutLittle32(&pack, 4, uint32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); i++) {
    const size_t entry = RES_PACK_HEADER_SIZE + RES_PACK_ENTRY_SIZE * i;
    // The pack's current end is a multiple of 4 at this point, so each block starts aligned.
    const size_t offset = pack.size();
    pack[entry] = uint8_t(entries[i].id);
    pack[entry + 1] = uint8_t(entries[i].id >> 8);
    PutLittle32(&pack, entry + 4, uint32_t(offset));
    // Records the size without the padding added below, so a reader gets back the exact length.
    PutLittle32(&pack, entry + 8, uint32_t(entries[i].bytes.size()));
    pack.insert(pack.end(), entries[i].bytes.begin(), entries[i].bytes.end());
    pack.resize((pack.size() + 3) / 4 * 4, 0);
  }
  return pack;
}

bool PackRead(const std::vector<uint8_t>& bytes, std::vector<PackEntry>* entries) {
  const ResPack pack{bytes.data(), uint32_t(std::min<size_t>(bytes.size(), 0xFFFFFFFFu))};
  if (bytes.size() < RES_PACK_HEADER_SIZE || std::memcmp(bytes.data(), "QPAK", 4) != 0) return false;
  const uint32_t count = ResPackCount(pack);
  // A count of 0 is accepted only if the stored count field is zero too; this tells an empty pack
  // from one whose count ResPackCount turns down.
  if (count == 0 && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0) return false;
  entries->clear();
  for (uint32_t i = 0; i < count; i++) {
    PackEntry entry{0, {}};
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // On failure, entries keeps the items read so far.
    if (!ResPackAt(pack, i, &entry.id, &data, &size)) return false;
    entry.bytes.assign(data, data + size);
    entries->push_back(std::move(entry));
  }
  return true;
}

std::string PackEmbedSource(const std::vector<uint8_t>& pack, const std::string& origin) {
  std::string text;
  text.reserve(pack.size() * 4 + 512);
  text += "// The built-in resource pack, made by quibpack embed from " + origin + ".\n";
  text += "#include \"engine/data/data.h\"\n\nnamespace {\n";
  // An array cannot have zero elements, so an empty pack still declares one, while the size
  // returned below stays 0.
  text += "alignas(4) const uint8_t kPack[" + std::to_string(std::max<size_t>(pack.size(), 1)) + "] = {";
  for (size_t i = 0; i < pack.size(); i++) {
    if (i % 24 == 0) text += "\n";
    text += std::to_string(pack[i]);
    text += ',';
  }
  text += "\n};\n}  // namespace\n\n";
  text += "ResPack ResBuiltinPack() { return ResPack{kPack, " + std::to_string(pack.size()) + "u}; }\n";
  return text;
}
