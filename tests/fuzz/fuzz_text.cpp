// SPDX-License-Identifier: GPL-3.0-or-later
// Targets of the text the program and its tools read: the controls file,
// and quibpack's level source, Tiled maps, ProTracker
// modules and PNG images.
#include <string>
#include <vector>

#include "engine/platform/options.h"
#include "tests/fuzz/fuzz.h"
#include "tools/quibpack/quibpack.h"

namespace {
std::string TextOf(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A model that passed its reader is one the game's checks accept, and the
// level source written from it reads back to the same resources.
// (The level source reader leaves the game's checks to the compile step.)
void CheckModel(const LevelModel& model, bool checked) {
  LevelProblem problem;
  if (!LevelCheck(model, &problem)) {
    FuzzCheck(!checked, "a Tiled map's model passes the game's checks");
    return;
  }
  std::vector<uint8_t> records, maps;
  std::string error;
  FuzzCheck(LevelCompile(model, &records, &maps, &error), "a read model compiles");
  LevelModel back;
  FuzzCheck(LevelDecompile(model.level, records, maps, &back, &error), "its resources decompile");
  std::string text;
  if (!LevelWrite(model, &text, &error)) return;  // more tile codes than letters
  LevelModel again;
  std::vector<uint8_t> records2, maps2;
  FuzzCheck(LevelSourceCompile(text, "written.level", &again, &records2, &maps2, &error), "written source reads");
  FuzzCheck(records2 == records && maps2 == maps, "written source reads back the same");
}
// The CRC-32 of PNG chunks (and zlib).
uint32_t Crc32(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; i++) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}
}  // namespace

int FuzzControls(const uint8_t* data, size_t size) {
  PlatControls controls;
  PlatControlsDefault(&controls);
  std::vector<std::string> problems;
  PlatControlsParse(TextOf(data, size), &controls, &problems);
  for (uint8_t c : controls.key) FuzzCheck(c < CONTROL_COUNT, "key bound to a known control");
  for (uint8_t c : controls.pad) FuzzCheck(c < CONTROL_COUNT, "pad button bound to a known control");
  return 0;
}

int FuzzLevelSource(const uint8_t* data, size_t size) {
  LevelModel model;
  std::string error;
  if (LevelParse(TextOf(data, size), "fuzz.level", &model, &error)) CheckModel(model, false);
  return 0;
}

int FuzzLevelTiled(const uint8_t* data, size_t size) {
  LevelModel model;
  std::string error;
  if (LevelTiledRead(TextOf(data, size), "fuzz.tmx", &model, &error)) CheckModel(model, true);
  return 0;
}

int FuzzModRead(const uint8_t* data, size_t size) {
  ModFile module;
  std::string error;
  if (!ModRead(FuzzWriteFile("input.mod", data, size), &module, &error)) return 0;
  FuzzCheck(module.header.size() == 1084 && module.patterns.size() % 1024 == 0, "module layout");
  for (const ModSampleInfo& sample : module.samples) FuzzCheck(sample.data.size() <= sample.length, "sample size");
  return 0;
}

int FuzzPngRead(const uint8_t* data, size_t size) {
  // every whole chunk gets its right CRC, so that changed bytes reach the decoder
  std::vector<uint8_t> file(data, data + size);
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    if (length > file.size() - at - 12) break;
    const uint32_t crc = Crc32(&file[at + 4], length + 4);
    for (int i = 0; i < 4; i++) file[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + size_t(length);
  }
  IndexedImage image;
  std::string error;
  if (!PngReadIndexed(FuzzWriteFile("input.png", file.data(), file.size()), &image, &error)) return 0;
  FuzzCheck(image.width > 0 && image.height > 0 &&
                image.pixels.size() == size_t(image.width) * size_t(image.height),
            "image size");
  return 0;
}
