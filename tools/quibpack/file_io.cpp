// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes for the tools.
#include <cstdio>

#include "tools/quibpack/quibpack.h"

// Moves whole files between disk and byte vectors, giving false on failure; a failed read may
// leave part of the file in bytes.
bool FileRead(const std::string& path, std::vector<uint8_t>* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

bool FileWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Empty input skips fwrite and leaves an empty file.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose writes out buffered bytes and can fail itself; it stands first so that it runs even
  // when ok is false.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

bool FileWriteText(const std::string& path, const std::string& text) {
  return FileWrite(path, std::vector<uint8_t>(text.begin(), text.end()));
}
