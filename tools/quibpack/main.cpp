// SPDX-License-Identifier: GPL-3.0-or-later
// quibpack: the asset tool. Its commands, with their arguments and what each
// does, are in kCommands below: the usage text and the manual page's
// synopsis and command list (quibpack manual, dist/quibpack.1.in) come from it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "game/formats/formats.h"
#include "tools/leveldesign/leveldesign.h"
#include "tools/levelpaint/levelpaint.h"
#include "tools/levelplay/levelplay.h"
#include "tools/quibpack/quibpack.h"

namespace {

// The commands as the usage text and the manual page show them.
struct CommandUsage {
  // main compares against its own literals, so a new or renamed command has to be changed both
  // here and there.
  const char* name;
  const char* arguments;  // as the usage line shows them
  const char* note;       // a line below the usage line; null for none
  const char* what;       // what it does, for the manual page; null: the same command as the row before
};
// The order here is the order in the usage text and the manual page. A second form of a command,
// with a null what, belongs directly after the row that describes it.
constexpr CommandUsage kCommands[] = {
    {.name = "crunch", .arguments = "IN OUT", .note = nullptr, .what = "Packs a file as an S404 block."},
    {.name = "decrunch", .arguments = "IN OUT", .note = nullptr, .what = "Unpacks an S404 block."},
    {.name = "build",
     .arguments = "ASSETS_DIR OUT_PACK [--quiet]",
     .note = nullptr,
     .what = "Compiles every source below ASSETS_DIR into a resource pack, checking each against the catalogue of "
             "asset numbers; a wrong source is reported with what was expected."},
    {.name = "list",
     .arguments = "PACK",
     .note = nullptr,
     .what = "Prints each resource of a pack with its form, stored and unpacked size."},
    {.name = "extract",
     .arguments = "PACK NUMBER OUT",
     .note = nullptr,
     .what = "Writes one resource of a pack as it is stored; such a file, named xxxxNNNN.bin with the number in "
             "four lower-case hexadecimal digits, serves the game as a data file."},
    {.name = "embed",
     .arguments = "PACK OUT_CPP",
     .note = nullptr,
     .what = "Writes a C++ source that links a pack into the program."},
    {.name = "icon",
     .arguments = "PACK SIZE OUT_PNG",
     .note = nullptr,
     .what = "Draws the desktop icon from a pack, SIZE pixels square (a multiple of 16)."},
    {.name = "level-source",
     .arguments = "LEVEL OUT.level RECORDS MAPS",
     .note = nullptr,
     .what = "Turns a level's two resources (room records and room maps, plain or crunched, as files or from a "
             "pack) back into its level source."},
    {.name = "level-source", .arguments = "LEVEL OUT.level PACK", .note = nullptr, .what = nullptr},
    {.name = "render-level",
     .arguments = "SOURCE LEVEL OUT.png [--assets DIR] [--rooms C,R[-C,R]]",
     .note = "SOURCE: a level source (images from --assets DIR, by default the folder\n"
             "above the source's own), an assets folder or a pack; --rooms 3,2 or\n"
             "3,2-4,5: only that room or that block of rooms",
     .what = "Draws a whole level, or the rooms asked for, as one picture with the game's own room drawing."},
    {.name = "check-level",
     .arguments = "[--pending LIST] [--assets DIR] [--no-play] SOURCE...",
     .note = "the structural checks, the design rules and the play checks of level\n"
             "sources, and a table of their figures; --pending 3,4,5: those levels'\n"
             "design rules only report (\"pending redesign\"); the palm text and the\n"
             "resources to play with come from --assets DIR, by default the folder\n"
             "above the first source's own; --no-play skips the play checks",
     .what = "Runs the checks on level sources and prints a table of their figures; exits 1 when a check fails."},
    {.name = "export-tiled",
     .arguments = "SOURCE LEVEL OUT.tmx [--assets DIR]",
     .note = nullptr,
     .what = "Writes a level as a Tiled map, its tileset OUT-tiles.png drawn from the game's own tiles beside it."},
    {.name = "import-tiled",
     .arguments = "MAP.tmx|MAP.tmj OUT.level",
     .note = nullptr,
     .what = "Reads a map Tiled saved (CSV or uncompressed Base64 layers) back to the level source."},
    {.name = "format-level",
     .arguments = "SOURCE OUT.level",
     .note = nullptr,
     .what = "Rewrites a level source in the writer's layout."},
    {.name = "manual",
     .arguments = "TEMPLATE OUT",
     .note = nullptr,
     .what = "Writes the manual page from its template, with the synopsis and this list of commands."},
};

// Returns 2, the exit status for a wrong command line, where Complain returns 1 for a command that
// failed.
int Usage() {
  std::string text;
  for (const CommandUsage& c : kCommands) {
    // Only the first row finds text empty and gets the heading; the others get seven spaces, the
    // same width, so that the commands line up.
    text += std::string(text.empty() ? "usage: " : "       ") + "quibpack " + c.name + " " + c.arguments + "\n";
    if (c.note == nullptr) continue;
    std::string note = c.note;
    // Each further line of a note gets the nine spaces the first line gets below. The search
    // resumes behind the line break just handled, so the loop moves on to the next one.
    for (size_t at = note.find('\n'); at != std::string::npos; at = note.find('\n', at + 1)) note.insert(at + 1, 9, ' ');
    text += "         " + note + "\n";
  }
  std::fputs(text.c_str(), stderr);
  return 2;
}

// Returns the exit status along with printing, so that a command can end with "return
// Complain(...)".
int Complain(const std::string& message) {
  std::fprintf(stderr, "quibpack: %s\n", message.c_str());
  return 1;
}

// Text for roff: hyphens and backslashes escaped.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    // For example, --no-play becomes \-\-no\-play.
    if (c == '-' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A usage line in roff: the command in bold, options bold, the rest italic.
std::string RoffUsage(const CommandUsage& c) {
  std::string out = ".B quibpack " + Roff(c.name) + "\n";
  std::string words;
  size_t start = 0;
  const std::string arguments = c.arguments;
  // Takes one word per pass. The words must be separated by exactly one space, because the code
  // below looks at a word's first character and an empty word has none.
  while (start < arguments.size()) {
    size_t end = arguments.find(' ', start);
    if (end == std::string::npos) end = arguments.size();
    std::string word = arguments.substr(start, end - start);
    // The brackets are taken off each end separately since an option and its value are two words:
    // "[--assets" and "DIR]". They are put back outside the font changes, giving a bold --assets
    // and an italic DIR between plain brackets.
    const bool optional = word.front() == '[';
    if (optional) word = word.substr(1);
    const bool closes = !word.empty() && word.back() == ']';
    // Only one bracket comes off: "C,R[-C,R]]" keeps its inner pair inside the italic text.
    if (closes) word.pop_back();
    // rfind with position 0 tests only the start of the word, so it works as a prefix test.
    std::string shown = word.rfind("--", 0) == 0 ? "\\fB" + Roff(word) + "\\fR" : "\\fI" + Roff(word) + "\\fR";
    words += std::string(words.empty() ? "" : " ") + (optional ? "[" : "") + shown + (closes ? "]" : "");
    start = end + 1;
  }
  return out + words + "\n";
}

// The manual page: TEMPLATE with its @SYNOPSIS@ and @COMMANDS@ lines replaced.
int Manual(const char* templatePath, const char* out) {
  std::vector<uint8_t> bytes;
  if (!FileRead(templatePath, &bytes)) return Complain(std::string(templatePath) + ": cannot be read");
  std::string synopsis, commands;
  for (const CommandUsage& c : kCommands) {
    // Without .br between them, roff would run the usage lines together into one paragraph.
    synopsis += std::string(synopsis.empty() ? "" : ".br\n") + RoffUsage(c);
    // A row without a description adds its usage line to the synopsis but no second entry to the
    // command list.
    if (c.what == nullptr) continue;
    commands += ".TP\n.B " + Roff(c.name) + "\n" + Roff(c.what) + "\n";
    if (c.note != nullptr) commands += Roff(c.note) + "\n";
  }
  std::string text(bytes.begin(), bytes.end()), page;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // A marker counts only when it is alone on its line, without spaces around it. The
    // replacements already end in a line break, so only ordinary lines have one added; a last line
    // that lacks one gains it.
    page += line == "@SYNOPSIS@" ? synopsis : line == "@COMMANDS@" ? commands : line + "\n";
    start = end + 1;
  }
  if (!FileWriteText(out, page)) return Complain(std::string(out) + ": cannot be written");
  return 0;
}

int Crunch(const char* in, const char* out) {
  std::vector<uint8_t> plain;
  if (!FileRead(in, &plain)) return Complain(std::string(in) + ": cannot be read");
  // The size is handed on as 32 bits, so a larger file is refused instead of being cut to its low
  // bits.
  if (plain.size() > 0xFFFFFFFFu) return Complain(std::string(in) + ": too large");
  if (!FileWrite(out, S404Crunch(plain.data(), uint32_t(plain.size())))) {
    return Complain(std::string(out) + ": cannot be written");
  }
  return 0;
}

int Decrunch(const char* in, const char* out) {
  std::vector<uint8_t> block, plain;
  if (!FileRead(in, &block)) return Complain(std::string(in) + ": cannot be read");
  // The output is written only after the whole block has been restored, so a bad block leaves no
  // partial file.
  if (!S404Restore(block, &plain)) return Complain(std::string(in) + ": not a well-formed S404 block");
  if (!FileWrite(out, plain)) return Complain(std::string(out) + ": cannot be written");
  return 0;
}

int Build(const char* assets, const char* out, bool quiet) {
  BuildReport report;
  const bool ok = AssetBuild(assets, &report);
  // --quiet hides the warnings and, further down, the list of missing resources; errors are
  // printed regardless.
  for (const std::string& warning : report.warnings) {
    if (!quiet) std::fprintf(stderr, "quibpack: warning: %s\n", warning.c_str());
  }
  for (const std::string& error : report.errors) std::fprintf(stderr, "quibpack: error: %s\n", error.c_str());
  // Returns before the write, so a failed build does not touch a pack already at OUT_PACK.
  if (!ok) return 1;
  if (!FileWrite(out, PackWrite(report.resources))) return Complain(std::string(out) + ": cannot be written");
  std::printf("quibpack: %zu resources built, %zu catalogued resources have no source yet\n",
              report.resources.size(), report.missing.size());
  // Catalogued resources without a source are only reported; they do not change the exit status.
  if (!quiet) {
    for (ResourceId id : report.missing) {
      const CatalogueEntry* entry = CatalogueFind(id);
      std::printf("  missing %04u %-16s %s (%s)\n", unsigned(id), CatalogueFormName(entry->form), entry->what,
                  AssetSourcePattern(id).c_str());
    }
  }
  return 0;
}

// An unreadable file and a malformed pack both give false, which is why the callers have one
// message for the two.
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
    // A number the catalogue does not know is still listed: its form prints as "?".
    const uint8_t form = known != nullptr ? known->form : uint8_t(CAT_ABSENT);
    const uint32_t stored = uint32_t(entry.bytes.size());
    // Only crunched forms have a second size to ask for; for the others the two columns are equal.
    const uint32_t unpacked = CatalogueIsCrunched(form) ? S404UnpackedSize(entry.bytes.data(), stored) : stored;
    std::printf("%6u  %-16s  %6u  %8u\n", unsigned(entry.id), known != nullptr ? CatalogueFormName(form) : "?",
                stored, unpacked);
  }
  return 0;
}

int Extract(const char* path, const char* number, const char* out) {
  char* end = nullptr;
  const long id = std::strtol(number, &end, 10);
  // Three refusals: no digits at all, something left after the digits ("12x"), and a number that
  // does not fit 16 bits.
  if (end == number || *end != 0 || id < 0 || id > 65535) return Complain(std::string("bad number: ") + number);
  std::vector<PackEntry> entries;
  if (!ReadPack(path, &entries)) return Complain(std::string(path) + ": not a resource pack");
  for (const PackEntry& entry : entries) {
    if (entry.id != id) continue;
    // The bytes go out as stored, so a crunched resource stays crunched; the decrunch command
    // unpacks it.
    if (!FileWrite(out, entry.bytes)) return Complain(std::string(out) + ": cannot be written");
    return 0;
  }
  return Complain(std::string(path) + ": holds no resource " + number);
}

int Embed(const char* path, const char* out) {
  std::vector<uint8_t> bytes;
  std::vector<PackEntry> entries;
  // The entries serve only as proof that the file is a pack; what gets embedded is the raw file
  // contents.
  if (!FileRead(path, &bytes) || !PackRead(bytes, &entries)) return Complain(std::string(path) + ": not a resource pack");
  if (!FileWriteText(out, PackEmbedSource(bytes, path))) return Complain(std::string(out) + ": cannot be written");
  return 0;
}

int Icon(const char* path, const char* sizeText, const char* out) {
  char* end = nullptr;
  const long size = std::strtol(sizeText, &end, 10);
  // The same pattern as for a resource number: the whole text must be a number, here from 1 to
  // 1024.
  if (end == sizeText || *end != 0 || size <= 0 || size > 1024) return Complain(std::string("bad size: ") + sizeText);
  std::vector<uint8_t> bytes;
  if (!FileRead(path, &bytes)) return Complain(std::string(path) + ": cannot be read");
  std::string error;
  if (!IconWrite(bytes, int(size), out, &error)) return Complain(std::string(path) + ": " + error);
  return 0;
}

// A level number 1..5 from the command line; 0 when it is not one.
int16_t LevelNumber(const char* text) {
  char* end = nullptr;
  const long level = std::strtol(text, &end, 10);
  // 0 can stand for "not a level" because it lies below LEVEL_FIRST. Trailing characters are
  // refused as well, so "3a" gives 0.
  return end != text && *end == 0 && level >= LEVEL_FIRST && level <= LEVEL_LAST ? int16_t(level) : 0;
}

// Level 1 has the first number and each further level lies one step on: level 3 is
// LEVEL_RECORDS_FIRST + 2 * LEVEL_RESOURCE_STEP. Callers must have ruled out level 0 beforehand.
ResourceId RecordsOf(int16_t level) { return ResourceId(LEVEL_RECORDS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)); }
ResourceId MapsOf(int16_t level) { return ResourceId(LEVEL_MAPS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)); }

// The plain bytes of a level resource as stored: an S404 block, or plain.
bool Plain(const std::vector<uint8_t>& stored, const std::string& what, std::vector<uint8_t>* plain, std::string* error) {
  // The length is tested first so that the comparison does not read past a very short resource.
  // Plain data that happened to begin with these four letters would be treated as a block.
  if (stored.size() >= 4 && std::memcmp(stored.data(), "S404", 4) == 0) {
    if (S404Restore(stored, plain)) return true;
    *error = what + ": not a well-formed S404 block";
    return false;
  }
  *plain = stored;
  return true;
}

// Returns the first match as a pointer into the vector, valid until the vector changes or goes
// away; null when there is none.
const PackEntry* Find(const std::vector<PackEntry>& entries, ResourceId id) {
  for (const PackEntry& entry : entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// A level from the resources of a pack or an asset build.
bool LevelFromPack(const std::vector<PackEntry>& entries, int16_t level, const std::string& where, LevelModel* model,
                   std::string* error) {
  const PackEntry* records = Find(entries, RecordsOf(level));
  const PackEntry* maps = Find(entries, MapsOf(level));
  // When both resources are missing, the message names the records.
  if (records == nullptr || maps == nullptr) {
    *error = where + ": holds no resource " + std::to_string(records == nullptr ? RecordsOf(level) : MapsOf(level));
    return false;
  }
  std::vector<uint8_t> plainRecords, plainMaps;
  // The chain stops at the first failure, so error holds the message of the step that failed.
  return Plain(records->bytes, where + ": resource " + std::to_string(records->id), &plainRecords, error) &&
         Plain(maps->bytes, where + ": resource " + std::to_string(maps->id), &plainMaps, error) &&
         LevelDecompile(level, plainRecords, plainMaps, model, error);
}

int LevelSourceCommand(int argc, char** argv) {
  const int16_t level = LevelNumber(argv[2]);
  if (level == 0) return Complain(std::string("bad level: ") + argv[2] + " (1..5)");
  LevelModel model;
  std::string error, text;
  // main lets through only 5 or 6 arguments: 6 means separate record and map files, 5 a pack that
  // holds both.
  if (argc == 6) {
    std::vector<uint8_t> records, maps, plainRecords, plainMaps;
    if (!FileRead(argv[4], &records)) return Complain(std::string(argv[4]) + ": cannot be read");
    if (!FileRead(argv[5], &maps)) return Complain(std::string(argv[5]) + ": cannot be read");
    // Each file is looked at on its own, so one may be crunched and the other plain.
    if (!Plain(records, argv[4], &plainRecords, &error) || !Plain(maps, argv[5], &plainMaps, &error) ||
        !LevelDecompile(level, plainRecords, plainMaps, &model, &error)) {
      return Complain(error);
    }
  } else {
    std::vector<PackEntry> entries;
    if (!ReadPack(argv[4], &entries)) return Complain(std::string(argv[4]) + ": not a resource pack");
    if (!LevelFromPack(entries, level, argv[4], &model, &error)) return Complain(error);
  }
  // The output file is opened only once the text is complete, so a level that cannot be written
  // out leaves it alone.
  if (!LevelWrite(model, &text, &error)) return Complain(error);
  if (!FileWriteText(argv[3], text)) return Complain(std::string(argv[3]) + ": cannot be written");
  return 0;
}

// The resources of an assets folder; false (its errors told) when it does not build.
bool BuildAssets(const std::string& assets, std::vector<PackEntry>* resources, std::string* error) {
  BuildReport report;
  const bool built = AssetBuild(assets, &report);
  // The single errors go straight to stderr, while *error receives one summarizing line for the
  // caller to print. The warnings of the report are not shown here.
  for (const std::string& e : report.errors) std::fprintf(stderr, "quibpack: error: %s\n", e.c_str());
  if (!built) {
    *error = assets + ": the assets do not build";
    return false;
  }
  *resources = std::move(report.resources);
  return true;
}

// The images (and for a folder or a pack, the level) behind a render.
bool RenderInputs(const std::string& source, int16_t level, const std::string& assetsOption,
                  std::vector<PackEntry>* resources, LevelModel* model, std::string* error) {
  namespace fs = std::filesystem;
  // Selects the is_directory overload that does not throw: a path that does not exist counts as no
  // folder and goes on to FileRead, whose failure gives the message.
  std::error_code failure;
  std::vector<uint8_t> bytes;
  // The kind of source is found by trial: a folder first, then a pack, and whatever is not a pack
  // is parsed as level text. A folder or a pack brings its own images, so assetsOption matters
  // only for level text.
  if (fs::is_directory(source, failure)) {
    return BuildAssets(source, resources, error) && LevelFromPack(*resources, level, source, model, error);
  }
  if (!FileRead(source, &bytes)) {
    *error = source + ": cannot be read";
    return false;
  }
  if (PackRead(bytes, resources)) return LevelFromPack(*resources, level, source, model, error);
  if (!LevelParse(std::string(bytes.begin(), bytes.end()), source, model, error)) return false;
  // A level source holds one level, so the number on the command line can only confirm it; a
  // mismatch is an error, not a choice.
  if (model->level != level) {
    *error = source + ": holds level " + std::to_string(model->level) + ", not " + std::to_string(level);
    return false;
  }
  // For assets/levels/three.level this gives assets/levels/.., that is, the assets folder.
  const std::string assets = !assetsOption.empty() ? assetsOption : (fs::path(source).parent_path() / "..").string();
  // Tested before the build so that a level file lying elsewhere gets a hint about --assets
  // instead of a list of build errors.
  if (!fs::is_directory(fs::path(assets) / "images", failure)) {
    *error = assets + ": no images/ folder to draw with (give --assets DIR)";
    return false;
  }
  return BuildAssets(assets, resources, error);
}

// "C,R" or "C,R-C,R": the corners of a block of rooms.
bool RoomBlock(const std::string& text, int corners[4]) {
  int read = 0;
  // %n stores how many characters were read and is not counted in the result. "3,2" gives found 2
  // and read 3; "3,2-4,5" gives found 4 and read 7.
  const int found = std::sscanf(text.c_str(), "%d,%d%n-%d,%d%n", &corners[0], &corners[1], &read, &corners[2],
                                &corners[3], &read);
  // A single room becomes a block whose two corners are the same.
  if (found == 2) corners[2] = corners[0], corners[3] = corners[1];
  // Comparing read with the length refuses leftovers: "3,2x" stops at 3 of 4 characters. "3,2-4"
  // is refused because found is 3.
  return (found == 2 || found == 4) && read == int(text.size());
}

int RenderLevelCommand(int argc, char** argv) {
  const int16_t level = LevelNumber(argv[3]);
  if (level == 0) return Complain(std::string("bad level: ") + argv[3] + " (1..5)");
  std::string assets;
  int block[4] = {0, 0, 0, 0};
  bool cropped = false;
  // The options come in pairs from argument 5 on; main admits only 5, 7 or 9 arguments, so no
  // option lacks its value. A --rooms value that does not parse ends in the same message as an
  // unknown option.
  for (int i = 5; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--assets") == 0) {
      assets = argv[i + 1];
    } else if (std::strcmp(argv[i], "--rooms") == 0 && RoomBlock(argv[i + 1], block)) {
      cropped = true;
    } else {
      return Complain(std::string("bad option: ") + argv[i] + " " + argv[i + 1]);
    }
  }
  std::vector<PackEntry> resources;
  LevelModel model;
  std::string error;
  if (!RenderInputs(argv[2], level, assets, &resources, &model, &error)) return Complain(error);
  // Points into resources, which therefore has to stay unchanged until the picture is drawn.
  const PackEntry* palette = Find(resources, 1000);
  if (palette == nullptr) return Complain("no game palette (resource 1000) to draw with");
  if (!LevelPaintStart(resources, &error)) return Complain(error);
  IndexedImage picture;
  // The painter is used only between LevelPaintStart and LevelPaintStop. The result is kept in a
  // variable so that the stop also runs when drawing failed.
  const bool drawn = LevelRender(model, LevelPaintPainter(), palette->bytes, &picture, &error);
  LevelPaintStop();
  if (!drawn) return Complain(error);
  // The whole level is drawn first and cut afterwards, so a room outside the block that cannot be
  // drawn still fails the command.
  if (cropped) {
    IndexedImage crop;
    if (!LevelCrop(picture, block[0], block[1], block[2], block[3], &crop)) {
      return Complain(std::string("no such rooms in level ") + argv[3] + ": " + std::to_string(block[0]) + "," +
                      std::to_string(block[1]) + "-" + std::to_string(block[2]) + "," + std::to_string(block[3]));
    }
    // LevelCrop empties its target before copying, hence the separate image that is moved over the
    // picture afterwards.
    picture = std::move(crop);
  }
  if (!PngWriteIndexed(argv[4], picture)) return Complain(std::string(argv[4]) + ": cannot be written");
  return 0;
}

int ExportTiledCommand(int argc, char** argv) {
  namespace fs = std::filesystem;
  const int16_t level = LevelNumber(argv[3]);
  if (level == 0) return Complain(std::string("bad level: ") + argv[3] + " (1..5)");
  std::vector<PackEntry> resources;
  LevelModel model;
  std::string error, tmx;
  // With 7 arguments main has already made sure that argument 5 is --assets, so argument 6 is the
  // folder.
  if (!RenderInputs(argv[2], level, argc == 7 ? argv[6] : "", &resources, &model, &error)) return Complain(error);
  const fs::path out(argv[4]);
  // For maps/three.tmx the tileset becomes maps/three-tiles.png.
  const fs::path image = out.parent_path() / (out.stem().string() + "-tiles.png");
  IndexedImage sheet;
  if (!LevelTiledTileset(resources, level, &sheet, &error)) return Complain(error);
  // The picture is written before the map text is made, so a level that fails its check in
  // LevelTiledWrite still leaves a new tileset file behind.
  if (!PngWriteIndexed(image.string(), sheet)) return Complain(image.string() + ": cannot be written");
  // Only the file name goes into the map: the picture lies beside it, and the two can be moved
  // together.
  if (!LevelTiledWrite(model, image.filename().string(), &tmx, &error)) return Complain(error);
  if (!FileWriteText(argv[4], tmx)) return Complain(std::string(argv[4]) + ": cannot be written");
  return 0;
}

int FormatLevelCommand(char** argv) {
  std::vector<uint8_t> bytes;
  if (!FileRead(argv[2], &bytes)) return Complain(std::string(argv[2]) + ": cannot be read");
  LevelModel model;
  std::string error, text;
  // A source that does not parse ends the command here, before OUT is touched.
  if (!LevelParse(std::string(bytes.begin(), bytes.end()), argv[2], &model, &error)) return Complain(error);
  if (!LevelWrite(model, &text, &error)) return Complain(error);
  if (!FileWriteText(argv[3], text)) return Complain(std::string(argv[3]) + ": cannot be written");
  return 0;
}

int ImportTiledCommand(char** argv) {
  std::vector<uint8_t> bytes;
  if (!FileRead(argv[2], &bytes)) return Complain(std::string(argv[2]) + ": cannot be read");
  LevelModel model;
  std::string error, text;
  // The Tiled map becomes the same model a level source gives, so LevelWrite lays it out just as
  // format-level would.
  if (!LevelTiledRead(std::string(bytes.begin(), bytes.end()), argv[2], &model, &error)) return Complain(error);
  if (!LevelWrite(model, &text, &error)) return Complain(error);
  if (!FileWriteText(argv[3], text)) return Complain(std::string(argv[3]) + ": cannot be written");
  return 0;
}

// The options of check-level.
struct CheckOptions {
  std::set<int> pending;      // levels whose design rules only report
  std::string assets;         // the assets folder: palm text, and resources to play with
  bool play = true;           // the play checks
  std::vector<std::string> sources;
};

// Options and sources may be mixed in any order. False means a wrong command line, which the
// caller answers with the usage text.
bool CheckOptionsRead(int argc, char** argv, CheckOptions* o) {
  for (int a = 2; a < argc; a++) {
    const std::string arg = argv[a];
    // An option in last place has no value, fails this test and is refused by the "--" branch
    // below.
    if ((arg == "--pending" || arg == "--assets") && a + 1 < argc) {
      const std::string value = argv[++a];
      if (arg == "--assets") {
        o->assets = value;
        continue;
      }
      for (size_t at = 0; at < value.size();) {
        // When no comma is left, find returns npos and min turns it into the end of the text, so
        // the last number is handled like the others.
        const size_t comma = std::min(value.find(',', at), value.size());
        const int16_t level = LevelNumber(value.substr(at, comma - at).c_str());
        // Empty pieces are passed over, so "3,,5" means levels 3 and 5, while "3,9" is refused as
        // 9 is no level.
        if (level == 0 && comma > at) return false;
        if (level != 0) o->pending.insert(level);
        at = comma + 1;
      }
    } else if (arg == "--no-play") {
      o->play = false;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      o->sources.push_back(arg);
    }
  }
  // At least one source is required.
  return !o->sources.empty();
}

// One source's parts of the check.
struct Checked {
  std::string file;
  LevelModel model;
  // Filled by LevelRules for this level alone and handed on to LevelGameRules with those of the
  // other levels.
  LevelFigures figures;
  // Given to LevelPlayCheck only when the play checks run, yet PrintFigures reads it either way.
  LevelPlayFigures play;
  std::vector<std::string> design;  // design rules broken (pending for a pending level)
};

void PrintFigures(const std::vector<Checked>& levels) {
  // Prints one row of the table: the label, then the value for each level in its own column, in
  // the order of the sources.
  auto row = [&levels](const char* name, const std::function<std::string(const Checked&)>& value) {
    std::printf("%-46s", name);
    for (const Checked& c : levels) std::printf(" %14s", value(c).c_str());
    std::printf("\n");
  };
  auto num = [](int v) { return std::to_string(v); };
  auto fixed = [](double v, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return std::string(text);
  };
  // A level without rooms shows 0.0 instead of dividing by zero; 24 enemies in 16 rooms show 1.5.
  auto perRoom = [fixed](int sum, int rooms) { return fixed(rooms > 0 ? double(sum) / rooms : 0, 1); };
  row("figure", [&](const Checked& c) { return "level " + num(c.model.level); });
  row("rooms", [&](const Checked& c) { return num(c.figures.rooms); });
  row("rooms with a > 90 % twin anywhere", [&](const Checked& c) { return num(c.figures.twins); });
  row("rooms one flat floor over >= 80 % width", [&](const Checked& c) { return num(c.figures.flat); });
  row("rooms with nothing in them", [&](const Checked& c) { return num(c.figures.empty); });
  row("enemies per room", [&](const Checked& c) { return perRoom(c.figures.enemies, c.figures.rooms); });
  row("locks guarding something, of all locks", [&](const Checked& c) {
    return num(c.figures.guarding) + " of " + num(c.figures.locks);
  });
  row("lives left of 5 after holding LEFT for 6 s", [&](const Checked& c) {
    // A negative count stands for no result and prints as a dash.
    return c.play.livesAfterLeft < 0 ? std::string("-") : num(c.play.livesAfterLeft);
  });
  row("danger, mean per room", [&](const Checked& c) { return fixed(c.figures.dangerMean, 1); });
  row("  enemies (4 x contact damage)", [&](const Checked& c) { return perRoom(c.figures.dangerEnemies, c.figures.rooms); });
  row("  hurting cells (at most 24)", [&](const Checked& c) { return perRoom(c.figures.dangerHurting, c.figures.rooms); });
  row("  killing cells (3 x, at most 24)", [&](const Checked& c) { return perRoom(c.figures.dangerKilling, c.figures.rooms); });
  row("danger against distance, Spearman", [&](const Checked& c) { return fixed(c.figures.spearman, 2); });
  row("route to the exit, rooms", [&](const Checked& c) { return num(c.figures.routeRooms); });
  row("palms, of allowed", [&](const Checked& c) { return num(c.figures.palms) + " of " + num(c.figures.palmsAllowed); });
  row("respawn points played, ledge ends walked off", [&](const Checked& c) {
    // With no respawn point played the ledge count says nothing either, so one dash replaces both.
    return c.play.spawns == 0 ? std::string("-") : num(c.play.spawns) + ", " + num(c.play.ledges);
  });
  std::printf("resting rooms (levels 2-5): every %d consecutive distances from the start hold a room of danger <= %d\n",
              int(LEVEL_REST_SPAN), int(LEVEL_REST_DANGER));
}

// The structural checks fail always; the design rules of a pending level
// only report ("pending redesign: ..."), and the rules over all levels fail
// only for what the levels not pending break among themselves.
int CheckLevelCommand(int argc, char** argv) {
  namespace fs = std::filesystem;
  CheckOptions o;
  if (!CheckOptionsRead(argc, argv, &o)) return Usage();
  // failed becomes the exit status and is only ever set, not cleared. The other two are counts for
  // the closing line; a source that cannot be read or parsed sets failed without being counted.
  int failed = 0, failing = 0, waiting = 0;  // exit status, problems, problems pending
  std::vector<Checked> levels;
  // A bad source is reported and left out, and the rest are still checked.
  for (const std::string& file : o.sources) {
    std::vector<uint8_t> bytes;
    Checked c;
    c.file = file;
    std::string error;
    if (!FileRead(file, &bytes)) {
      failed = Complain(file + ": cannot be read");
    } else if (!LevelParse(std::string(bytes.begin(), bytes.end()), file, &c.model, &error)) {
      failed = Complain(error);
    } else {
      levels.push_back(std::move(c));
    }
  }
  // Each source has already had its own message by now.
  if (levels.empty()) return 1;
  // levels[0] is the first source that could be parsed, which need not be the first one named.
  const std::string assets = !o.assets.empty() ? o.assets : (fs::path(levels[0].file).parent_path() / "..").string();
  std::vector<std::string> palms;
  std::vector<uint8_t> palmSource;
  std::string error;
  const std::string palmFile = (fs::path(assets) / "text" / "palm.txt").string();
  // The palm text is optional: if it cannot be read or parsed, a warning follows and LevelRules
  // gets a null pointer in its place.
  const bool havePalms = FileRead(palmFile, &palmSource) &&
                         LevelPalmTexts(std::string(palmSource.begin(), palmSource.end()), palmFile, &palms, &error);
  if (!havePalms) std::fprintf(stderr, "quibpack: warning: %s: no palm text, the palms' words are not judged\n", palmFile.c_str());
  std::vector<PackEntry> resources;
  std::error_code failure;
  if (o.play && fs::is_directory(assets, failure)) {
    BuildReport report;
    // The result of the build is not tested: whatever resources the report holds are used, and an
    // empty list is passed to LevelPlayCheck as null.
    AssetBuild(assets, &report);
    resources = std::move(report.resources);
  }
  for (Checked& c : levels) {
    const LevelStart start = LevelStartOf(c.model.level);
    LevelTally t;
    const std::vector<std::string> problems = LevelDesignCheck(c.model, start, &t);
    for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", c.file.c_str(), p.c_str());
    // Structural problems fail the command even for a pending level; the pending list is consulted
    // only for the design rules.
    if (!problems.empty()) failed = 1;
    failing += int(problems.size());
    // Runs even after structural problems, so the table has its figures for each level that was
    // read.
    c.design = LevelRules(c.model, start, havePalms ? &palms : nullptr, &c.figures);
    if (o.play && !problems.empty()) {
      std::fprintf(stderr, "%s: the play checks are skipped until the structural checks pass\n", c.file.c_str());
    } else if (o.play) {
      // The play problems join the design problems, so for a pending level they too are only
      // reported.
      const std::vector<std::string> played = LevelPlayCheck(c.model, resources.empty() ? nullptr : &resources, &c.play);
      c.design.insert(c.design.end(), played.begin(), played.end());
    }
    const bool pending = o.pending.count(c.model.level) > 0;
    for (const std::string& p : c.design) {
      std::fprintf(stderr, "%s: %s%s\n", c.file.c_str(), pending ? "pending redesign: " : "", p.c_str());
    }
    if (!pending && !c.design.empty()) failed = 1;
    (pending ? waiting : failing) += int(c.design.size());
  }
  // The rules across levels run twice, once over all levels and once over those not pending, to
  // tell which problems count as failures.
  std::vector<const LevelModel*> all, firm;
  std::vector<LevelFigures*> allFigures, firmFigures;
  // LevelGameRules takes pointers to figures it may change, so the firm run gets copies and cannot
  // alter those that are printed. The vector has its full size from the start, because growing it
  // would invalidate the pointers taken below.
  std::vector<LevelFigures> firmCopies(levels.size());
  for (size_t i = 0; i < levels.size(); i++) {
    all.push_back(&levels[i].model);
    allFigures.push_back(&levels[i].figures);
    if (o.pending.count(levels[i].model.level)) continue;
    firmCopies[i] = levels[i].figures;
    firm.push_back(&levels[i].model);
    firmFigures.push_back(&firmCopies[i]);
  }
  const std::vector<std::string> firmProblems = LevelGameRules(firm, firmFigures);
  const std::vector<std::string> allProblems = LevelGameRules(all, allFigures);
  for (const std::string& p : firmProblems) std::fprintf(stderr, "check-level: %s\n", p.c_str());
  for (const std::string& p : allProblems) {
    // Problems are matched by their text: one that turns up only in the run over all levels
    // involves a pending level, so it is reported as waiting and does not fail the command.
    if (std::find(firmProblems.begin(), firmProblems.end(), p) == firmProblems.end()) {
      std::fprintf(stderr, "check-level: pending redesign: %s\n", p.c_str());
      waiting++;
    }
  }
  if (!firmProblems.empty()) failed = 1;
  failing += int(firmProblems.size());
  // Comes after both runs, since the run over all levels works on the very figures shown here.
  PrintFigures(levels);
  std::printf("%d problems, %d more pending redesign\n", failing, waiting);
  return failed;
}

}  // namespace

// Each command is matched by name together with its number of arguments, so the functions called
// can index argv without checking. A known name with a wrong count falls through to the usage
// text.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "crunch" && argc == 4) return Crunch(argv[2], argv[3]);
  if (command == "decrunch" && argc == 4) return Decrunch(argv[2], argv[3]);
  if (command == "build" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "--quiet") == 0))) {
    // The condition above has already compared the fifth argument with --quiet, so the count alone
    // tells whether it was given.
    return Build(argv[2], argv[3], argc == 5);
  }
  if (command == "list" && argc == 3) return List(argv[2]);
  if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
  if (command == "embed" && argc == 4) return Embed(argv[2], argv[3]);
  if (command == "icon" && argc == 5) return Icon(argv[2], argv[3], argv[4]);
  if (command == "level-source" && (argc == 5 || argc == 6)) return LevelSourceCommand(argc, argv);
  if (command == "export-tiled" && (argc == 5 || (argc == 7 && std::strcmp(argv[5], "--assets") == 0))) {
    return ExportTiledCommand(argc, argv);
  }
  if (command == "import-tiled" && argc == 4) return ImportTiledCommand(argv);
  if (command == "format-level" && argc == 4) return FormatLevelCommand(argv);
  // Only a minimum is tested here, as the options and sources vary in number; CheckOptionsRead
  // judges the rest.
  if (command == "check-level" && argc >= 3) return CheckLevelCommand(argc, argv);
  if (command == "render-level" && (argc == 5 || argc == 7 || argc == 9)) {
    return RenderLevelCommand(argc, argv);
  }
  if (command == "manual" && argc == 4) return Manual(argv[2], argv[3]);
  return Usage();
}
