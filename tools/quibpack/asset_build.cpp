// SPDX-License-Identifier: GPL-3.0-or-later
// The asset compiler: every source below assets/ is checked against the
// catalogue and turned into its resource, crunched where the catalogue says.
//
//   palette.gpl                 1000, 256 colours
//   images/NNNN-name.png        raw images and (crunched) 160 x 160 pictures
//   samples/50NN-name.wav       instrument bank, 8-bit unsigned mono
//   sfx/70NN-name.wav           sound effects, 8-bit unsigned mono at 8000 Hz
//   music/NNNN-name.mod         module header NNNN and its patterns NNNN + 10
//   text/palm.txt               2100, syntax in palm_text.cpp
//   levels/NNNN-name.level      level source: room records NNNN, room maps NNNN + 10
//   levels/NNNN-name.bin        room records or room maps, plain bytes
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace fs = std::filesystem;

namespace {

// Takes the sources folder by folder and collects finished resources in one Builder that the build
// steps share. A source is found by Scan, claims its number, is decoded and checked, and goes
// through Store, either straight into stored or onto the crunch queue, which several threads work
// off at the end. A bad source adds an error to the report and the run goes on with the next one.
// The palette has to come before the images and the sample bank before the modules, because the
// later checks compare against those results.
struct Source {
  ResourceId id;
  std::string path;
};

struct CrunchJob {
  ResourceId id;
  std::vector<uint8_t> plain;
};

struct Builder {
  std::string assets;
  BuildReport* report;
  std::vector<uint8_t> palette;                     // empty when there is no palette source
  // Ordered by number, so the report's resources come out in ascending order.
  std::map<ResourceId, std::vector<uint8_t>> stored;  // finished resources
  // Filled as soon as a number is taken, even if its source fails later. It is what refuses a
  // second file for a number and what decides whether a number is missing.
  std::map<ResourceId, std::string> sourceOf;       // number -> the file that made it
  // Plain bytes waiting for RunCrunchJobs; until that has run, these resources are not in stored.
  std::vector<CrunchJob> crunch;
  std::vector<ResourceId> failed;                   // sources present but wrong
};

// Reads three bytes at rgb. The seven characters and the terminator fill text exactly.
std::string Hex(const uint8_t* rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

std::string Number(ResourceId id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04u", unsigned(id));
  return text;
}

// "NNNN-name.ext" files of one folder, by name; other names give a warning.
std::vector<Source> Scan(Builder* b, const char* folder, const char* extension) {
  std::vector<Source> sources;
  std::error_code failure;
  const fs::path dir = fs::path(b->assets) / folder;
  // A folder that does not exist is no error; it simply gives no sources.
  if (!fs::is_directory(dir, failure)) return sources;
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, failure)) {
    if (entry.is_regular_file(failure) && entry.path().extension() == extension) names.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting fixes the order of the messages and which of two files
  // with the same number gets it.
  std::sort(names.begin(), names.end());
  for (const fs::path& path : names) {
    const std::string name = path.filename().string();
    // The length test comes first because name[4] is read below. "1500-hero.png" and "1500.png"
    // pass, "150-hero.png" and "15000.png" do not.
    const bool numbered = name.size() > 4 &&
                          std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }) &&
                          (name[4] == '-' || name[4] == '.');
    if (!numbered) {
      b->report->warnings.push_back(path.string() + ": ignored, the name does not start with a 4-digit number");
      continue;
    }
    // Four digits are certain here, so stoi cannot throw and the number is at most 9999.
    sources.push_back(Source{ResourceId(std::stoi(name.substr(0, 4))), path.string()});
  }
  return sources;
}

// The result is false in every case, so that a check can report and give up in one return
// statement.
bool Fail(Builder* b, ResourceId id, const std::string& message) {
  b->report->errors.push_back(message);
  b->failed.push_back(id);
  return false;
}

// The catalogue entry for a source, when the number has one of the forms wanted.
const CatalogueEntry* Claim(Builder* b, const Source& source, std::initializer_list<uint8_t> forms, const char* kind) {
  const CatalogueEntry* entry = CatalogueFind(source.id);
  // The form is matched as well as the number, so a sound numbered like an image is refused here,
  // before its contents are read.
  if (entry == nullptr || std::find(forms.begin(), forms.end(), entry->form) == forms.end()) {
    std::string found = entry == nullptr ? "not in the catalogue" : std::string("catalogued as ") +
                                                                        CatalogueFormName(entry->form);
    Fail(b, source.id, source.path + ": number " + Number(source.id) + " is " + found + ", expected " + kind);
    return nullptr;
  }
  // The first file keeps the number and what it made; only the later one is refused.
  auto it = b->sourceOf.find(source.id);
  if (it != b->sourceOf.end()) {
    Fail(b, source.id, source.path + ": number " + Number(source.id) + " already comes from " + it->second);
    return nullptr;
  }
  // Recorded before the contents are read, so a source that turns out to be broken is reported as
  // an error and not as missing too.
  b->sourceOf[source.id] = source.path;
  return entry;
}

// Takes the bytes by value so that callers can move them in. Plain resources can be looked up in
// stored at once, crunched ones only after RunCrunchJobs.
void Store(Builder* b, ResourceId id, std::vector<uint8_t> bytes, bool crunched) {
  if (crunched) {
    b->crunch.push_back(CrunchJob{id, std::move(bytes)});
  } else {
    b->stored[id] = std::move(bytes);
  }
}

void BuildPalette(Builder* b) {
  const std::string path = (fs::path(b->assets) / "palette.gpl").string();
  std::error_code failure;
  if (!fs::exists(path, failure)) return;
  b->sourceOf[1000] = path;
  std::string error;
  if (!PaletteReadGpl(path, &b->palette, &error)) {
    // Whatever the reader left behind must go: CheckImageColours takes an empty palette as the
    // sign to skip its comparison.
    b->palette.clear();
    Fail(b, 1000, error);
    return;
  }
  // Copied, not moved, because the image checks still need the palette.
  Store(b, 1000, b->palette, false);
}

bool CheckImageSize(Builder* b, const Source& source, const CatalogueEntry& entry, const IndexedImage& image) {
  const std::string found = std::to_string(image.width) + " x " + std::to_string(image.height);
  // A catalogue width of 0 leaves the shape open and fixes only the pixel count. With a size of
  // 64000, both 320 x 200 and 200 x 320 would pass.
  if (entry.width == 0) {
    if (uint32_t(image.width) * uint32_t(image.height) == entry.size) return true;
    return Fail(b, source.id, source.path + ": " + found + " = " + std::to_string(image.width * image.height) +
                                  " pixels, expected " + std::to_string(entry.size) + " (" + entry.what + ")");
  }
  if (image.width == entry.width && image.height == entry.height) return true;
  std::string expected = std::to_string(entry.width) + " x " + std::to_string(entry.height);
  // Frames are stacked downwards, so the message can name their number: a height of 60 with a
  // frame height of 15 reads as 4 frames.
  if (entry.frameHeight != entry.height) {
    expected += " (" + std::to_string(entry.height / entry.frameHeight) + " frames of " +
                std::to_string(entry.width) + " x " + std::to_string(entry.frameHeight) + ")";
  }
  return Fail(b, source.id, source.path + ": " + found + ", expected " + expected + " for " + entry.what);
}

// Every palette index a pixel uses must show the game palette's colour.
bool CheckImageColours(Builder* b, const Source& source, const IndexedImage& image) {
  if (b->palette.empty()) {
    b->report->warnings.push_back(source.path + ": colours not checked, there is no palette.gpl");
    return true;
  }
  const int entries = int(image.palette.size() / 3);
  // Each index is compared once, at the first pixel that uses it, so the message names that pixel.
  // Unused palette entries may differ freely.
  bool checked[256] = {};
  for (size_t i = 0; i < image.pixels.size(); i++) {
    const int index = image.pixels[i];
    if (checked[index]) continue;
    checked[index] = true;
    // Pixels lie row by row: in an image 10 wide, i = 23 is pixel (3, 2).
    const std::string where = source.path + ": pixel (" + std::to_string(i % image.width) + ", " +
                              std::to_string(i / image.width) + ") uses index " + std::to_string(index);
    // An image may carry fewer than 256 colours, so this has to come before the file's palette is
    // read at that index.
    if (index >= entries) {
      return Fail(b, source.id, where + ", beyond the file's " + std::to_string(entries) + "-entry palette");
    }
    const uint8_t* found = &image.palette[3 * index];
    // Has no range check of its own: it relies on the game palette covering every index an image
    // uses.
    const uint8_t* expected = &b->palette[3 * index];
    if (found[0] != expected[0] || found[1] != expected[1] || found[2] != expected[2]) {
      return Fail(b, source.id, where + ": colour " + Hex(found) + " in the file, expected " + Hex(expected) +
                                    " (game palette entry " + std::to_string(index) + ")");
    }
  }
  return true;
}

void BuildImages(Builder* b) {
  for (const Source& source : Scan(b, "images", ".png")) {
    const CatalogueEntry* entry = Claim(b, source, {CAT_RAW_IMAGE, CAT_PICTURE}, "an image");
    if (entry == nullptr) continue;
    IndexedImage image;
    std::string error;
    if (!PngReadIndexed(source.path, &image, &error)) {
      Fail(b, source.id, error);
      continue;
    }
    // The size is checked first, so an image of the wrong size gets that one error and no colour
    // message.
    if (!CheckImageSize(b, source, *entry, image) || !CheckImageColours(b, source, image)) continue;
    Store(b, source.id, std::move(image.pixels), entry->form == CAT_PICTURE);
  }
}

void BuildSounds(Builder* b, const char* folder, uint8_t form, const char* kind) {
  for (const Source& source : Scan(b, folder, ".wav")) {
    if (Claim(b, source, {form}, kind) == nullptr) continue;
    WavSound sound;
    std::string error;
    if (!WavRead(source.path, &sound, &error)) {
      Fail(b, source.id, error);
      continue;
    }
    // Only effects are held to a fixed rate. The rate is not stored for either kind, so an
    // instrument sample's rate is dropped without a message.
    if (form == CAT_EFFECT && sound.rate != SFX_RATE) {
      Fail(b, source.id, source.path + ": " + std::to_string(sound.rate) + " Hz, expected 8000 Hz");
      continue;
    }
    if (sound.samples.empty()) {
      Fail(b, source.id, source.path + ": no sample data");
      continue;
    }
    // Never crunched, so the bank samples are already in stored when CheckModuleSamples looks for
    // them.
    Store(b, source.id, std::move(sound.samples), false);
  }
}

// Module sample i must be the start of bank sample 5000 + i.
bool CheckModuleSamples(Builder* b, const Source& source, const ModFile& module) {
  for (int i = 0; i < 31; i++) {
    const ModSampleInfo& sample = module.samples[i];
    if (sample.length == 0) continue;
    const ResourceId bankId = ResourceId(5000 + i);
    const std::string what = source.path + ": sample " + std::to_string(i) + " (" + std::to_string(sample.length) +
                             " bytes)";
    // Module sample 24 belongs to 5024, the end of the bank. Data in samples 25 to 30 has no
    // counterpart and fails the module.
    const CatalogueEntry* entry = CatalogueFind(bankId);
    if (entry == nullptr || entry->form != CAT_SAMPLE) {
      return Fail(b, source.id, what + " has no bank sample: the bank holds 5000..5024");
    }
    auto bank = b->stored.find(bankId);
    if (bank == b->stored.end()) {
      // A bank sample that has a source but is not in stored has failed with an error of its own,
      // so only one without a source gets a warning.
      if (b->sourceOf.count(bankId) == 0) {
        b->report->warnings.push_back(what + " not checked, bank sample " + Number(bankId) + " has no source yet");
      }
      continue;
    }
    // The bank sample may be longer, since a module may use just its start. This test also keeps
    // the comparison below inside the bank's bytes.
    if (bank->second.size() < sample.length) {
      return Fail(b, source.id, what + " is longer than bank sample " + Number(bankId) + " (" +
                                    std::to_string(bank->second.size()) + " bytes)");
    }
    for (uint32_t j = 0; j < sample.length; j++) {
      // The module holds signed bytes and the bank unsigned ones: -128 compares as 0, 0 as 128 and
      // 127 as 255.
      const uint8_t unsignedByte = uint8_t(sample.data[j] + 128);
      if (unsignedByte != bank->second[j]) {
        return Fail(b, source.id, what + " differs from bank sample " + Number(bankId) + " at byte " +
                                      std::to_string(j) + ": " + std::to_string(unsignedByte) +
                                      " (as unsigned), expected " + std::to_string(bank->second[j]));
      }
    }
  }
  return true;
}

void BuildModules(Builder* b) {
  for (const Source& source : Scan(b, "music", ".mod")) {
    if (Claim(b, source, {CAT_MODULE_HEADER}, "a module header number (5100..6800, step 100)") == nullptr) continue;
    // One file makes two resources. Taking the patterns number here, before reading, keeps it off
    // the missing list when the module fails.
    b->sourceOf[ResourceId(source.id + 10)] = source.path;
    ModFile module;
    std::string error;
    if (!ModRead(source.path, &module, &error)) {
      Fail(b, source.id, error);
      continue;
    }
    // A module that fails here stores neither header nor patterns, so the two cannot end up out of
    // step.
    if (!CheckModuleSamples(b, source, module)) continue;
    Store(b, source.id, std::move(module.header), true);
    Store(b, ResourceId(source.id + 10), std::move(module.patterns), true);
  }
}

void BuildText(Builder* b) {
  const std::string path = (fs::path(b->assets) / "text" / "palm.txt").string();
  std::error_code failure;
  if (!fs::exists(path, failure)) return;
  // There is one text file with a fixed name, so the number is taken directly, without Scan or
  // Claim.
  b->sourceOf[2100] = path;
  std::vector<uint8_t> source, text;
  std::string error;
  if (!FileRead(path, &source)) {
    Fail(b, 2100, path + ": cannot be read");
  } else if (!PalmTextCompile(std::string(source.begin(), source.end()), path, &text, &error)) {
    Fail(b, 2100, error);
  } else {
    Store(b, 2100, std::move(text), false);
  }
}

void BuildLevels(Builder* b) {
  for (const Source& source : Scan(b, "levels", ".bin")) {
    // Records and maps are separate files here, each claimed under its own number; a .level source
    // makes both at once.
    const CatalogueEntry* entry = Claim(b, source, {CAT_ROOM_RECORDS, CAT_ROOM_MAPS}, "level data");
    if (entry == nullptr) continue;
    std::vector<uint8_t> bytes;
    if (!FileRead(source.path, &bytes)) {
      Fail(b, source.id, source.path + ": cannot be read");
    } else if (bytes.size() != entry->size) {
      // The catalogue size is that of the plain bytes, so it is compared before crunching.
      Fail(b, source.id, source.path + ": " + std::to_string(bytes.size()) + " bytes, expected " +
                             std::to_string(entry->size) + " (" + entry->what + ")");
    } else {
      Store(b, source.id, std::move(bytes), true);
    }
  }
}

// A level source NNNN-name.level gives the room records NNNN and the room
// maps NNNN + 10 of one level.
void BuildLevelSources(Builder* b) {
  for (const Source& source : Scan(b, "levels", ".level")) {
    if (Claim(b, source, {CAT_ROOM_RECORDS}, "the room records number of a level (2000..2080, step 20)") == nullptr) {
      continue;
    }
    // The maps number follows from the records number: 2040 gives 2050.
    const ResourceId mapsId = ResourceId(source.id + LEVEL_MAPS_FIRST - LEVEL_RECORDS_FIRST);
    // Claim covered only the records number. BuildLevels has run by now, so a .bin file may
    // already hold the maps number.
    auto it = b->sourceOf.find(mapsId);
    if (it != b->sourceOf.end()) {
      Fail(b, source.id, source.path + ": number " + Number(mapsId) + " already comes from " + it->second);
      continue;
    }
    b->sourceOf[mapsId] = source.path;
    // Number 2040 gives 1 + 40 / 20 = level 3, which must match the level named inside the source.
    const int level = 1 + (source.id - LEVEL_RECORDS_FIRST) / LEVEL_RESOURCE_STEP;
    std::vector<uint8_t> text, records, maps;
    std::string error;
    LevelModel model;
    if (!FileRead(source.path, &text)) {
      Fail(b, source.id, source.path + ": cannot be read");
    } else if (!LevelSourceCompile(std::string(text.begin(), text.end()), source.path, &model, &records, &maps, &error)) {
      Fail(b, source.id, error);
    } else if (model.level != level) {
      Fail(b, source.id, source.path + ": holds level " + std::to_string(model.level) + ", its number " +
                             Number(source.id) + " is that of level " + std::to_string(level));
    } else {
      Store(b, source.id, std::move(records), true);
      Store(b, mapsId, std::move(maps), true);
    }
  }
}

void RunCrunchJobs(Builder* b) {
  // Sized before the threads start and never resized, so each thread can write its own slot
  // without a lock.
  std::vector<std::vector<uint8_t>> blocks(b->crunch.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to exactly one thread, and a thread stops once its
    // index is past the end.
    for (size_t i = next++; i < b->crunch.size(); i = next++) {
      blocks[i] = S404Crunch(b->crunch[i].plain.data(), uint32_t(b->crunch[i].plain.size()));
    }
  };
  // hardware_concurrency may return 0 when the count is unknown. So 0 gives 1 thread, 8 gives 8
  // and 32 gives 16.
  const unsigned count = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread does a share of the work itself.
  for (unsigned i = 1; i < count; i++) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  // The map is filled after the joins, by this thread alone, since inserting into a std::map from
  // several threads would be a data race.
  for (size_t i = 0; i < b->crunch.size(); i++) b->stored[b->crunch[i].id] = std::move(blocks[i]);
  b->crunch.clear();
}

}  // namespace

// The reverse of the numbering used by the build steps: tells where a source for this number
// belongs, or gives "" when there is no such place.
std::string AssetSourcePattern(ResourceId id) {
  const CatalogueEntry* entry = CatalogueFind(id);
  if (entry == nullptr) return "";
  switch (entry->form) {
    case CAT_PALETTE: return "palette.gpl";
    case CAT_RAW_IMAGE:
    case CAT_PICTURE: return "images/" + Number(id) + "-*.png";
    case CAT_SAMPLE: return "samples/" + Number(id) + "-*.wav";
    case CAT_EFFECT: return "sfx/" + Number(id) + "-*.wav";
    case CAT_MODULE_HEADER: return "music/" + Number(id) + "-*.mod";
    // Patterns come from their header's file: 5110 gives "music/5100-*.mod".
    case CAT_PATTERN_DATA: return "music/" + Number(ResourceId(id - 10)) + "-*.mod";
    case CAT_TEXT: return "text/palm.txt";
    case CAT_ROOM_RECORDS: return "levels/" + Number(id) + "-*.level";
    case CAT_ROOM_MAPS: return "levels/" + Number(ResourceId(id - 10)) + "-*.level";
    default: return "";
  }
}

bool AssetBuild(const std::string& assetsDir, BuildReport* report) {
  *report = BuildReport();
  // The empty braces follow the order of Builder's members, so a new member has to be matched
  // here.
  Builder b{assetsDir, report, {}, {}, {}, {}, {}};
  BuildPalette(&b);
  BuildImages(&b);
  BuildSounds(&b, "samples", CAT_SAMPLE, "an instrument sample (5000..5024)");
  BuildSounds(&b, "sfx", CAT_EFFECT, "a sound effect (7000..7031)");
  BuildModules(&b);
  BuildText(&b);
  BuildLevels(&b);
  BuildLevelSources(&b);
  // Has to wait until every step has queued its work and to finish before the sizes are tested,
  // because the limit applies to the bytes as stored.
  RunCrunchJobs(&b);
  for (auto& [id, bytes] : b.stored) {
    if (bytes.size() > RES_MAX_SIZE) {
      Fail(&b, id, b.sourceOf[id] + ": resource " + Number(id) + " is " + std::to_string(bytes.size()) +
                       " bytes stored, the loader takes at most 64000");
      continue;
    }
    // Moves the bytes out, so stored holds only hollow entries afterwards; sourceOf is still
    // needed below.
    report->resources.push_back(PackEntry{id, std::move(bytes)});
  }
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  for (uint16_t i = 0; i < count; i++) {
    if (entries[i].form != CAT_ABSENT && b.sourceOf.count(entries[i].id) == 0) report->missing.push_back(entries[i].id);
  }
  // Missing numbers and warnings do not make the build fail. On false, the report still holds the
  // resources that succeeded.
  return report->errors.empty();
}
