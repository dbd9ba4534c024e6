// quibpack: the asset tool.
//   quibpack crunch IN OUT            S404 block of a file
//   quibpack decrunch IN OUT          plain bytes of an S404 block
//   quibpack build ASSETS_DIR PACK    compile assets/ into a resource pack
//   quibpack list PACK                number, form, stored and unpacked size
//   quibpack extract PACK NUMBER OUT  one resource as stored
//   quibpack embed PACK OUT.cpp       C++ source defining ResBuiltinPack()
//   quibpack icon PACK SIZE OUT.png   the desktop icon drawn from the pack
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quibpack crunch IN OUT\n"
               "       quibpack decrunch IN OUT\n"
               "       quibpack build ASSETS_DIR OUT_PACK [--quiet]\n"
               "       quibpack list PACK\n"
               "       quibpack extract PACK NUMBER OUT\n"
               "       quibpack embed PACK OUT_CPP\n"
               "       quibpack icon PACK SIZE OUT_PNG\n");
  return 2;
}

int Complain(const std::string& message) {
  std::fprintf(stderr, "quibpack: %s\n", message.c_str());
  return 1;
}

int Crunch(const char* in, const char* out) {
  std::vector<uint8_t> plain;
  if (!FileRead(in, &plain)) return Complain(std::string(in) + ": cannot be read");
  if (plain.size() > 0xFFFFFFFFu) return Complain(std::string(in) + ": too large");
  if (!FileWrite(out, S404Crunch(plain.data(), uint32_t(plain.size())))) {
    return Complain(std::string(out) + ": cannot be written");
  }
  return 0;
}

int Decrunch(const char* in, const char* out) {
  std::vector<uint8_t> block, plain;
  if (!FileRead(in, &block)) return Complain(std::string(in) + ": cannot be read");
  if (!S404Restore(block, &plain)) return Complain(std::string(in) + ": not a well-formed S404 block");
  if (!FileWrite(out, plain)) return Complain(std::string(out) + ": cannot be written");
  return 0;
}

int Build(const char* assets, const char* out, bool quiet) {
  BuildReport report;
  const bool ok = AssetBuild(assets, &report);
  for (const std::string& warning : report.warnings) {
    if (!quiet) std::fprintf(stderr, "quibpack: warning: %s\n", warning.c_str());
  }
  for (const std::string& error : report.errors) std::fprintf(stderr, "quibpack: error: %s\n", error.c_str());
  if (!ok) return 1;
  if (!FileWrite(out, PackWrite(report.resources))) return Complain(std::string(out) + ": cannot be written");
  std::printf("quibpack: %zu resources built, %zu catalogued resources have no source yet\n",
              report.resources.size(), report.missing.size());
  if (!quiet) {
    for (ResourceId id : report.missing) {
      const CatalogueEntry* entry = CatalogueFind(id);
      std::printf("  missing %04u %-16s %s (%s)\n", unsigned(id), CatalogueFormName(entry->form), entry->what,
                  AssetSourcePattern(id).c_str());
    }
  }
  return 0;
}

bool ReadPack(const char* path, std::vector<PackEntry>* entries) {
  std::vector<uint8_t> bytes;
  return FileRead(path, &bytes) && PackRead(bytes, entries);
}

int List(const char* path) {
  std::vector<PackEntry> entries;
  if (!ReadPack(path, &entries)) return Complain(std::string(path) + ": not a resource pack");
  std::printf("number  form              stored  unpacked\n");
  for (const PackEntry& entry : entries) {
    const CatalogueEntry* known = CatalogueFind(entry.id);
    const uint8_t form = known != nullptr ? known->form : uint8_t(CAT_ABSENT);
    const uint32_t stored = uint32_t(entry.bytes.size());
    const uint32_t unpacked = CatalogueIsCrunched(form) ? S404UnpackedSize(entry.bytes.data(), stored) : stored;
    std::printf("%6u  %-16s  %6u  %8u\n", unsigned(entry.id), known != nullptr ? CatalogueFormName(form) : "?",
                stored, unpacked);
  }
  return 0;
}

int Extract(const char* path, const char* number, const char* out) {
  char* end = nullptr;
  const long id = std::strtol(number, &end, 10);
  if (end == number || *end != 0 || id < 0 || id > 65535) return Complain(std::string("bad number: ") + number);
  std::vector<PackEntry> entries;
  if (!ReadPack(path, &entries)) return Complain(std::string(path) + ": not a resource pack");
  for (const PackEntry& entry : entries) {
    if (entry.id != id) continue;
    if (!FileWrite(out, entry.bytes)) return Complain(std::string(out) + ": cannot be written");
    return 0;
  }
  return Complain(std::string(path) + ": holds no resource " + number);
}

int Embed(const char* path, const char* out) {
  std::vector<uint8_t> bytes;
  std::vector<PackEntry> entries;
  if (!FileRead(path, &bytes) || !PackRead(bytes, &entries)) return Complain(std::string(path) + ": not a resource pack");
  if (!FileWriteText(out, PackEmbedSource(bytes, path))) return Complain(std::string(out) + ": cannot be written");
  return 0;
}

int Icon(const char* path, const char* sizeText, const char* out) {
  char* end = nullptr;
  const long size = std::strtol(sizeText, &end, 10);
  if (end == sizeText || *end != 0 || size <= 0 || size > 1024) return Complain(std::string("bad size: ") + sizeText);
  std::vector<uint8_t> bytes;
  if (!FileRead(path, &bytes)) return Complain(std::string(path) + ": cannot be read");
  std::string error;
  if (!IconWrite(bytes, int(size), out, &error)) return Complain(std::string(path) + ": " + error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "crunch" && argc == 4) return Crunch(argv[2], argv[3]);
  if (command == "decrunch" && argc == 4) return Decrunch(argv[2], argv[3]);
  if (command == "build" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "--quiet") == 0))) {
    return Build(argv[2], argv[3], argc == 5);
  }
  if (command == "list" && argc == 3) return List(argv[2]);
  if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
  if (command == "embed" && argc == 4) return Embed(argv[2], argv[3]);
  if (command == "icon" && argc == 5) return Icon(argv[2], argv[3], argv[4]);
  return Usage();
}
