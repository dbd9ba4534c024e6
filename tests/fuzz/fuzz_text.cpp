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
  IndexedImage image;
  std::string error;
  if (!PngReadIndexed(FuzzWriteFile("input.png", data, size), &image, &error)) return 0;
  FuzzCheck(image.width > 0 && image.height > 0 &&
                image.pixels.size() == size_t(image.width) * size_t(image.height),
            "image size");
  return 0;
}
