// SPDX-License-Identifier: GPL-3.0-or-later
// The asset compiler on scratch asset folders: what each kind of source
// becomes, the errors a wrong source gives (naming the file, what was found
// and what was expected), what missing sources do, and the pack tool.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/data/data.h"
#include "game/formats/formats.h"
#include "tests/common/scratch.h"
#include "tests/tools/s404_reference.h"
#include "tools/quibpack/quibpack.h"

namespace fs = std::filesystem;

namespace {

// Tests the asset compiler and the pack format by making real source files and checking what comes
// out. The helper writers put palettes, PNGs, WAVs, modules and text into a scratch folder owned
// by the fixture, AssetBuild compiles that folder into a BuildReport, and the tests look up
// resources, errors and warnings in the report. Crunched results are first restored with
// S404Restore and then compared with the plain input. The pack tests work on bytes in memory, and
// the last test runs the quibpack program itself through the shell.
std::vector<uint8_t> GamePalette() {
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 256; i++) {
    // The three channels differ, so swapped or shifted channels show up. Blue wraps at 256. Entry
    // 7 is (7, 248, 49), or #07f831, the value the wrong-colour test expects to read in an error.
    rgb[3 * i] = uint8_t(i);
    rgb[3 * i + 1] = uint8_t(255 - i);
    rgb[3 * i + 2] = uint8_t(i * 7);
  }
  return rgb;
}

// Needs at least 3 * colours bytes in rgb. A count other than 256 gives a well-formed file of the
// wrong length. The ASSERT leaves just this helper when writing fails, so the calling test runs on
// with a recorded failure.
void WriteGpl(const std::string& path, const std::vector<uint8_t>& rgb, int colours = 256) {
  std::string text = "GIMP Palette\nName: test\nColumns: 16\n#\n";
  for (int i = 0; i < colours; i++) {
    text += std::to_string(rgb[3 * i]) + " " + std::to_string(rgb[3 * i + 1]) + " " + std::to_string(rgb[3 * i + 2]) +
            "\tIndex " + std::to_string(i) + "\n";
  }
  ASSERT_TRUE(FileWriteText(path, text));
}

// An indexed PNG with the given PLTE (3 bytes per entry) or an RGB one.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              const std::vector<uint8_t>& plte, bool rgb = false) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // Both forms use 8 bits per channel or index, so one byte of pixels is one pixel. The header and
  // the PLTE have to be set before png_write_info writes them out.
  png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours(plte.size() / 3);
  for (size_t i = 0; i < colours.size(); i++) colours[i] = png_color{plte[3 * i], plte[3 * i + 1], plte[3 * i + 2]};
  if (!rgb) png_set_PLTE(png, info, colours.data(), int(colours.size()));
  png_set_check_for_invalid_index(png, 0);  // let a test write indices past the PLTE
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int y = 0; y < height; y++) {
    if (rgb) {
      // In the RGB form each pixel is still an index into plte, and its three colour bytes are
      // copied into the row. The indices therefore must lie inside plte here, unlike in the
      // indexed form.
      for (int x = 0; x < width; x++) std::memcpy(&row[3 * x], &plte[3 * pixels[y * width + x]], 3);
      png_write_row(png, row.data());
    } else {
      png_write_row(png, &pixels[size_t(y) * width]);
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Builds a mono PCM file with a 44-byte header, byte by byte so that the host's byte order doesn't
// matter. The samples are raw bytes, so with bits = 16 a vector of 100 bytes holds 50 samples.
void WriteWav(const std::string& path, uint32_t rate, const std::vector<uint8_t>& samples, uint16_t bits = 8) {
  std::vector<uint8_t> b;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint32_t v) { for (int i = 0; i < 2; i++) b.push_back(uint8_t(v >> (8 * i))); };
  auto tag = [&](const char* t) { for (int i = 0; i < 4; i++) b.push_back(uint8_t(t[i])); };
  tag("RIFF");
  // The RIFF size counts the pad byte but the data chunk's own size does not. For 3001 samples
  // this is 36 + 3001 + 1 = 3038, while the data size stays 3001.
  put32(uint32_t(36 + samples.size() + (samples.size() & 1)));
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * bits / 8);
  put16(bits / 8);
  put16(bits);
  tag("data");
  put32(uint32_t(samples.size()));
  b.insert(b.end(), samples.begin(), samples.end());
  // RIFF chunks are padded to an even length. A reader that took this byte for a sample would
  // return one byte too many.
  if (samples.size() & 1) b.push_back(0);
  ASSERT_TRUE(FileWrite(path, b));
}

// A module playing patterns 0, 1, 0 whose sample i is the given signed data.
std::vector<uint8_t> MakeMod(const std::vector<std::vector<int8_t>>& samples, int storedPatterns = 2) {
  // 1084 bytes are the whole module header: a 20-byte title, 31 sample records of 30 bytes, the
  // song length and restart bytes at 950, 128 order entries from 952 and the tag at 1080.
  std::vector<uint8_t> mod(1084, 0);
  std::snprintf(reinterpret_cast<char*>(mod.data()), 20, "test song");
  for (size_t i = 0; i < samples.size(); i++) {
    // Modules give sample lengths in 16-bit words, high byte first, so each sample needs an even
    // number of bytes. 4000 bytes are 2000 words, stored as 0x07 0xD0.
    const size_t words = samples[i].size() / 2;
    mod[42 + 30 * i] = uint8_t(words >> 8);
    mod[43 + 30 * i] = uint8_t(words);
    mod[45 + 30 * i] = 64;
    mod[49 + 30 * i] = 1;
  }
  mod[950] = 3;
  mod[952] = 0;
  mod[953] = 1;
  mod[954] = 0;
  // Readers find the number of stored patterns from the highest entry in the whole order table.
  // Without this entry a third pattern would be taken for the start of the sample data.
  mod[952 + 100] = uint8_t(storedPatterns - 1);  // beyond the song length: stored, never played
  std::memcpy(&mod[1080], "M.K.", 4);
  for (int p = 0; p < storedPatterns; p++) {
    // 1024 bytes are one pattern of 64 rows, 4 channels and 4 bytes per note. The p * 31 term
    // makes the patterns differ, so picking the wrong one is noticed.
    for (int i = 0; i < 1024; i++) mod.push_back(uint8_t(p * 31 + i % 16));
  }
  for (const std::vector<int8_t>& s : samples) {
    for (int8_t v : s) mod.push_back(uint8_t(v));
  }
  return mod;
}

// Module samples are signed and 8-bit WAV samples are unsigned, with silence at 128. The shift
// maps -128 to 0, 0 to 128 and 127 to 255.
std::vector<uint8_t> Unsigned(const std::vector<int8_t>& s) {
  std::vector<uint8_t> u;
  for (int8_t v : s) u.push_back(uint8_t(v + 128));
  return u;
}

// Makes a valid source of 62 messages. The edit callback sees each message with its "== NN" line
// before it is appended, so a test can change, extend or empty a single message and leave the
// others correct.
std::string PalmSource(const std::function<void(int, std::string*)>& edit = nullptr) {
  std::string text = "# palm messages\n";
  for (int n = 0; n < 62; n++) {
    char header[16];
    std::snprintf(header, sizeof header, "== %02d\n", n);
    std::string message = std::string(header) + "MESSAGE " + std::to_string(n) + ".\nSECOND LINE!\n\n";
    if (edit) edit(n, &message);
    text += message;
  }
  return text;
}

// Each test gets its own folder with the subfolders the compiler reads, removed again in TearDown.
// Build writes to the one shared report, so the lookups below speak of the latest Build call.
class AssetBuildTest : public ::testing::Test {
 protected:
  std::string dir;
  BuildReport report;

  void SetUp() override {
    dir = ScratchMake("quib-assets");
    ASSERT_FALSE(dir.empty());
    for (const char* sub : {"images", "music", "samples", "sfx", "text", "levels"}) fs::create_directories(dir + "/" + sub);
  }
  void TearDown() override { ScratchRemove(dir); }

  std::string Path(const std::string& relative) const { return dir + "/" + relative; }
  bool Build() { return AssetBuild(dir, &report); }
  // Returns null when no resource was built under this number. The pointer leads into
  // report.resources, so don't hold it across another Build.
  const std::vector<uint8_t>* Resource(ResourceId id) const {
    for (const PackEntry& e : report.resources) {
      if (e.id == id) return &e.bytes;
    }
    return nullptr;
  }
  // true when one error holds every one of the given texts
  bool ErrorSays(std::initializer_list<std::string> parts) const {
    for (const std::string& error : report.errors) {
      bool all = true;
      for (const std::string& part : parts) all = all && error.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::string Errors() const {
    std::string all;
    for (const std::string& e : report.errors) all += e + "\n";
    return all;
  }
};

}  // namespace

TEST_F(AssetBuildTest, EmptyFolderBuildsNothingAndListsEverythingMissing) {
  EXPECT_TRUE(Build());
  EXPECT_TRUE(report.resources.empty());
  uint16_t count = 0;
  const CatalogueEntry* entries = CatalogueEntries(&count);
  size_t present = 0;
  // Numbers catalogued as absent have no source to wait for, so they are left out of the count
  // that report.missing has to reach. Missing sources alone do not make Build return false.
  for (uint16_t i = 0; i < count; i++) present += entries[i].form != CAT_ABSENT;
  EXPECT_EQ(report.missing.size(), present);
  EXPECT_EQ(AssetSourcePattern(1045), "images/1045-*.png");
  // One module file gives both the header 5500 and the pattern data 5510, so the pattern number
  // points back to the header's source.
  EXPECT_EQ(AssetSourcePattern(5510), "music/5500-*.mod");
}

TEST_F(AssetBuildTest, ImagesBecomeTheirIndicesAndPicturesAreCrunched) {
  WriteGpl(Path("palette.gpl"), GamePalette());
  std::vector<uint8_t> bar(160 * 20);
  // The indices repeat as 0, 3, 6, 9, 12. Five differing values in a row let the comparison catch
  // shifted or swapped pixels, which a flat image would hide.
  for (size_t i = 0; i < bar.size(); i++) bar[i] = uint8_t(i % 5 * 3);
  WritePng(Path("images/1045-hud-top.png"), 160, 20, bar, GamePalette());
  const std::vector<uint8_t> picture = TestPicture();
  WritePng(Path("images/1020-story.png"), 160, 160, picture, GamePalette());
  std::vector<uint8_t> figure(6300, 4);
  WritePng(Path("images/1515-figure.png"), 70, 90, figure, GamePalette());  // catalogued by size only
  ASSERT_TRUE(Build()) << Errors();
  ASSERT_NE(Resource(1000), nullptr);
  EXPECT_EQ(*Resource(1000), GamePalette());
  EXPECT_EQ(*Resource(1045), bar);
  EXPECT_EQ(*Resource(1515), figure);
  std::vector<uint8_t> plain;
  // Pictures are stored crunched, so the resource can't be compared with the pixels directly. The
  // restored bytes must match and the stored form must be smaller than the 25600 plain bytes.
  ASSERT_TRUE(S404Restore(*Resource(1020), &plain));
  EXPECT_EQ(plain, picture);
  EXPECT_LT(Resource(1020)->size(), picture.size());
}

// Puts one mistake in each source and builds them all at once, which also shows that an error in
// one file does not keep the others from being checked.
TEST_F(AssetBuildTest, WrongImagesAreErrorsThatSayWhatWasExpected) {
  WriteGpl(Path("palette.gpl"), GamePalette());
  std::vector<uint8_t> palette = GamePalette();
  WritePng(Path("images/1045-short.png"), 160, 19, std::vector<uint8_t>(160 * 19, 1), palette);
  WritePng(Path("images/1500-hero.png"), 10, 330, std::vector<uint8_t>(10 * 330, 1), palette);  // a frame short
  std::vector<uint8_t> wrongColour = palette;
  // Turns the red of entry 7 from 0x07 into 0x17. All the pixels use index 7, so the error has to
  // name that entry with both colours, #17f831 found and #07f831 expected.
  wrongColour[3 * 7] ^= 0x10;
  WritePng(Path("images/1050-bottom.png"), 160, 10, std::vector<uint8_t>(160 * 10, 7), wrongColour);
  WritePng(Path("images/1630-life.png"), 10, 10, std::vector<uint8_t>(100, 20),
           std::vector<uint8_t>(palette.begin(), palette.begin() + 48));  // index 20 beyond 16 entries
  WritePng(Path("images/1640-bar.png"), 50, 5, std::vector<uint8_t>(250, 2), palette, true);  // RGB
  WritePng(Path("images/1021-stray.png"), 5, 5, std::vector<uint8_t>(25, 0), palette);
  WritePng(Path("images/1010-absent.png"), 5, 5, std::vector<uint8_t>(25, 0), palette);
  WritePng(Path("images/1650-mark.png"), 5, 5, std::vector<uint8_t>(25, 0), palette);
  WritePng(Path("images/1650-again.png"), 5, 5, std::vector<uint8_t>(25, 0), palette);
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"1045-short.png", "160 x 19", "expected 160 x 20"})) << Errors();
  // 23 frames of 15 rows make 345. The 330 rows written above are 22 whole frames, so a check that
  // merely asked for a multiple of 15 would accept them.
  EXPECT_TRUE(ErrorSays({"1500-hero.png", "10 x 330", "expected 10 x 345", "23 frames of 10 x 15"})) << Errors();
  EXPECT_TRUE(ErrorSays({"1050-bottom.png", "index 7", "#17f831", "expected #07f831"})) << Errors();
  EXPECT_TRUE(ErrorSays({"1630-life.png", "index 20", "16-entry palette"})) << Errors();
  EXPECT_TRUE(ErrorSays({"1640-bar.png", "colour type 2", "expected 3"})) << Errors();
  EXPECT_TRUE(ErrorSays({"1021-stray.png", "not in the catalogue"})) << Errors();
  EXPECT_TRUE(ErrorSays({"1010-absent.png", "catalogued as absent"})) << Errors();
  // Names neither file, because the order in which a folder is listed is not fixed and either of
  // the two may be the one refused.
  EXPECT_TRUE(ErrorSays({"1650", "already comes from"})) << Errors();
  // A refused source leaves no resource behind, not even a partial one.
  EXPECT_EQ(Resource(1045), nullptr);
}

TEST_F(AssetBuildTest, PaletteMustHoldExactly256Colours) {
  WriteGpl(Path("palette.gpl"), GamePalette(), 255);
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"palette.gpl", "255 colours", "exactly 256"})) << Errors();
  // Replaces the short palette with a file of another format, so this build fails on the first
  // line and not on the number of colours.
  ASSERT_TRUE(FileWriteText(Path("palette.gpl"), "JASC-PAL\n"));
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"palette.gpl", "GIMP Palette"})) << Errors();
}

TEST_F(AssetBuildTest, SamplesAndEffectsAreStoredRaw) {
  // The odd length of 3001 brings in the WAV pad byte, which must not reach the resource. The
  // second argument keeps the two random blocks different.
  const std::vector<uint8_t> kick = RandomBytes(3001, 1), boom = RandomBytes(800, 2);
  WriteWav(Path("samples/5000-kick.wav"), 16574, kick);
  WriteWav(Path("sfx/7004-boom.wav"), 8000, boom);
  WriteWav(Path("sfx/7005-fast.wav"), 11025, boom);
  WriteWav(Path("sfx/7006-wide.wav"), 8000, std::vector<uint8_t>(100, 128), 16);
  // A valid effect in the folder for instrument samples. The number decides what a resource is,
  // and the folder has to agree with it.
  WriteWav(Path("samples/7007-wrongfolder.wav"), 8000, boom);
  ASSERT_TRUE(FileWriteText(Path("samples/bank.txt"), "notes on the bank"));
  EXPECT_FALSE(Build());
  // Correct sources are still in the report although Build returned false. The 16574 Hz rate
  // passes for an instrument sample, while effects must be 8000 Hz.
  EXPECT_EQ(*Resource(5000), kick);
  EXPECT_EQ(*Resource(7004), boom);
  EXPECT_TRUE(ErrorSays({"7005-fast.wav", "11025 Hz", "expected 8000 Hz"})) << Errors();
  EXPECT_TRUE(ErrorSays({"7006-wide.wav", "16 bits", "expected PCM (1), 1 channel, 8 bits"})) << Errors();
  EXPECT_TRUE(ErrorSays({"7007-wrongfolder.wav", "catalogued as effect", "instrument sample"})) << Errors();
  EXPECT_TRUE(report.warnings.empty());  // bank.txt is not a source
}

// Checks that one module gives two resources and that its sample data is compared with the bank
// instead of being stored again.
TEST_F(AssetBuildTest, ModulesSplitIntoCrunchedHeaderAndPlayedPatterns) {
  std::vector<int8_t> s0 = {0, 10, 20, 30, -5, -128, 127, 1}, s1 = {};
  std::vector<int8_t> s2(4000);
  for (size_t i = 0; i < s2.size(); i++) s2[i] = int8_t(i * 3);
  std::vector<uint8_t> bank2 = Unsigned(s2);
  // Fills up with 128, silence in unsigned samples. The 4000 bytes the module uses stay at the
  // start, which is the part that has to match.
  bank2.resize(5000, 128);  // the bank may be longer than the module's sample
  WriteWav(Path("samples/5000-a.wav"), 8363, Unsigned(s0));
  WriteWav(Path("samples/5002-c.wav"), 8363, bank2);
  const std::vector<uint8_t> mod = MakeMod({s0, s1, s2}, 3);
  ASSERT_TRUE(FileWrite(Path("music/5500-song.mod"), mod));
  ASSERT_TRUE(Build()) << Errors();
  std::vector<uint8_t> header, patterns;
  ASSERT_TRUE(S404Restore(*Resource(5500), &header));
  // The header resource is the first 1084 bytes unchanged, so the order table still holds the
  // entry for pattern 2 although that pattern's data is dropped.
  EXPECT_EQ(header, std::vector<uint8_t>(mod.begin(), mod.begin() + 1084));
  ASSERT_TRUE(S404Restore(*Resource(5510), &patterns));
  // patterns 0 and 1 are played; pattern 2 is only stored
  EXPECT_EQ(patterns, std::vector<uint8_t>(mod.begin() + 1084, mod.begin() + 1084 + 2048));
  EXPECT_EQ(Resource(5001), nullptr);  // a length-0 sample needs no bank entry
}

TEST_F(AssetBuildTest, ModuleSamplesMustBeTheStartOfTheBank) {
  std::vector<int8_t> s0 = {0, 10, 20, 30}, s1 = {5, 5};
  // Sample 0 converts to 128, 138, 148, 158, so it first differs at byte 3, with 158 in the module
  // against 159 in the bank.
  WriteWav(Path("samples/5000-a.wav"), 8363, {128, 138, 148, 159});  // last byte differs
  ASSERT_TRUE(FileWrite(Path("music/5100-song.mod"), MakeMod({s0})));
  ASSERT_TRUE(FileWrite(Path("music/5200-song.mod"), MakeMod({{}, s1})));  // bank 5001 has no source yet
  std::vector<uint8_t> cut = MakeMod({s0});
  // Takes away the last byte of the only sample, while the length in the header still promises all
  // 4 bytes.
  cut.resize(cut.size() - 1);
  ASSERT_TRUE(FileWrite(Path("music/5300-cut.mod"), cut));
  std::vector<uint8_t> tagged = MakeMod({s0});
  std::memcpy(&tagged[1080], "8CHN", 4);
  ASSERT_TRUE(FileWrite(Path("music/5400-eight.mod"), tagged));
  // 5110 is the pattern data number that belongs to module 5100. A module file has to carry the
  // header's number.
  ASSERT_TRUE(FileWrite(Path("music/5110-patterns.mod"), MakeMod({s0})));
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"5100-song.mod", "sample 0", "bank sample 5000 at byte 3", "158", "expected 159"}))
      << Errors();
  EXPECT_TRUE(ErrorSays({"5300-cut.mod", "ends inside the data of sample 0"})) << Errors();
  EXPECT_TRUE(ErrorSays({"5400-eight.mod", "8CHN", "M.K."})) << Errors();
  EXPECT_TRUE(ErrorSays({"5110-patterns.mod", "catalogued as pattern data"})) << Errors();
  // A bank sample without a source gives a warning and the module is still built, so music can be
  // added before its samples.
  ASSERT_NE(Resource(5200), nullptr);
  bool warned = false;
  for (const std::string& w : report.warnings) warned = warned || w.find("bank sample 5001 has no source") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(AssetBuildTest, PalmTextLaysOutFixedBlocks) {
  ASSERT_TRUE(FileWriteText(Path("text/palm.txt"), PalmSource([](int n, std::string* m) {
    if (n == 5) *m = "== 05 a title after the number\n\n  INDENTED   \n\nAFTER A GAP\n\n";
  })));
  ASSERT_TRUE(Build()) << Errors();
  const std::vector<uint8_t>& text = *Resource(2100);
  // 62 blocks of 484 bytes and the 7-byte end mark: 30008 + 7 = 30015. A block is an 8-byte head
  // and 14 lines of 34 bytes, each with 31 characters, "$", CR and LF.
  ASSERT_EQ(text.size(), 30015u);
  auto at = [&](size_t offset, size_t length) { return std::string(text.begin() + offset, text.begin() + offset + length); };
  EXPECT_EQ(at(0, 8), "//00//\r\n");
  EXPECT_EQ(at(484 * 61, 8), "//61//\r\n");
  // The full stop comes out as ";" and, below, the exclamation mark as "@". "MESSAGE 0;" has 10
  // characters, so 21 spaces fill the line to 31.
  EXPECT_EQ(at(8, 34), std::string("MESSAGE 0;") + std::string(21, ' ') + "$\r\n");
  EXPECT_EQ(at(8 + 34, 13), "SECOND LINE@ ");
  EXPECT_EQ(at(8 + 34 * 13, 34), std::string(31, ' ') + "$\r\n");
  EXPECT_EQ(at(484 * 5 + 8, 11), "  INDENTED ");  // the blank line before it is dropped
  EXPECT_EQ(at(484 * 5 + 8 + 34, 32), std::string(31, ' ') + "$");  // the one inside is kept
  EXPECT_EQ(at(484 * 5 + 8 + 68, 12), "AFTER A GAP ");
  EXPECT_EQ(at(30008, 7), "//EOF//");
}

TEST_F(AssetBuildTest, PalmTextErrorsNameTheLine) {
  struct Case {
    std::function<void(int, std::string*)> edit;
    std::vector<std::string> says;
  };
  // Each edit adds to a message that already has two text lines and a blank one. Twelve more lines
  // give 2 + 1 + 12 = 15, one over the limit, since the blank line is now inside the text and
  // counts. Emptying message 61 leaves the numbering correct, so the count itself must be checked.
  const std::vector<Case> cases = {
      {[](int n, std::string* m) { if (n == 3) *m += std::string(32, 'A') + "\n"; }, {"32 characters", "at most 31"}},
      {[](int n, std::string* m) { if (n == 4) for (int i = 0; i < 12; i++) *m += "X\n"; }, {"15 lines", "at most 14"}},
      {[](int n, std::string* m) { if (n == 7) *m += "lower case\n"; }, {"character 'l' in column 1", "small font"}},
      {[](int n, std::string* m) { if (n == 9) *m += "A, B\n"; }, {"character ','"}},
      {[](int n, std::string* m) { if (n == 12) m->replace(3, 2, "13"); }, {"expected \"== 12\"", "found \"== 13\""}},
      {[](int n, std::string* m) { if (n == 61) m->clear(); }, {"61 messages", "expected 62"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FileWriteText(Path("text/palm.txt"), PalmSource(c.edit)));
    EXPECT_FALSE(Build());
    bool found = false;
    for (const std::string& error : report.errors) {
      // The file name and all the expected texts must be in one message, as in ErrorSays, which
      // takes a fixed list and not the vector used here.
      bool all = error.find("palm.txt") != std::string::npos;
      for (const std::string& part : c.says) all = all && error.find(part) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << c.says[0] << "\n" << Errors();
  }
  // Text ahead of the first "==" line belongs to no message. The error gives the line number
  // counted from 1.
  ASSERT_TRUE(FileWriteText(Path("text/palm.txt"), "STRAY TEXT\n" + PalmSource()));
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"palm.txt:1", "before the first"})) << Errors();
}

TEST_F(AssetBuildTest, LevelDataIsCheckedForSizeAndCrunched) {
  // 25 rooms of 130 bytes are the 3250 bytes catalogued for 2000. The maps below hold 24 rooms of
  // 832 bytes, 19968 instead of 20800, so they are one room short.
  const std::vector<uint8_t> records = TestRoomRecords(25);
  ASSERT_TRUE(FileWrite(Path("levels/2000-rooms.bin"), records));
  ASSERT_TRUE(FileWrite(Path("levels/2010-maps.bin"), TestRoomMaps(24)));
  // 83200 bytes is the right plain size for 2090, so the size check passes and the limit on the
  // stored size is what refuses it.
  ASSERT_TRUE(FileWrite(Path("levels/2090-noise.bin"), RandomBytes(83200, 9)));  // cannot be crunched small enough
  EXPECT_FALSE(Build());
  std::vector<uint8_t> plain;
  ASSERT_TRUE(S404Restore(*Resource(2000), &plain));
  EXPECT_EQ(plain, records);
  EXPECT_TRUE(ErrorSays({"2010-maps.bin", "19968 bytes", "expected 20800"})) << Errors();
  EXPECT_TRUE(ErrorSays({"2090-noise.bin", "bytes stored", "at most 64000"})) << Errors();
}

// Level 3 with one room, (1, 2): a floor and a background.
std::string OneRoomLevel(const std::string& levelLine, const std::string& background) {
  // The map block draws two rooms side by side, each 32 columns wide. The left half stays blank
  // and the right half is room 1 of row 2. The lines up to here are 1 to 4 of the source.
  std::string text = levelLine + "\ntiles 0 1\nmap 2\n   +" + std::string(32, '-') + "+" + std::string(32, '-') + "+\n";
  for (int r = 0; r < 26; r++) {
    // Row numbers are padded to two characters so that the bars line up with the border. Just row
    // 25, the bottom one, has 'A' tiles, which gives the floor.
    text += (r < 10 ? " " : "") + std::to_string(r) + " |" + std::string(32, ' ') + "|" +
            std::string(32, r == 25 ? 'A' : '.') + "|\n";
  }
  return text + "   +" + std::string(32, '-') + "+" + std::string(32, '-') + "+\nroom 1,2\n  " + background + "\n";
}

TEST_F(AssetBuildTest, LevelSourcesBecomeBothLevelResources) {
  ASSERT_TRUE(FileWriteText(Path("levels/2040-castle.level"), OneRoomLevel("level 3", "background 4")));
  ASSERT_TRUE(Build()) << Errors();
  std::vector<uint8_t> records, maps;
  ASSERT_NE(Resource(2040), nullptr);
  ASSERT_NE(Resource(2050), nullptr);
  ASSERT_TRUE(S404Restore(*Resource(2040), &records));
  ASSERT_TRUE(S404Restore(*Resource(2050), &maps));
  // Both resources cover all 60 rooms of level 3, though the source describes one: 60 * 130 = 7800
  // and 60 * 832 = 49920.
  ASSERT_EQ(records.size(), 7800u);
  ASSERT_EQ(maps.size(), 49920u);
  // Rooms are stored ten to a row, so room (1, 2) has index 21.
  const size_t room = 2 * 10 + 1;
  EXPECT_EQ(records[room * ROOM_RECORD_SIZE + ROOM_BACKGROUND], 4);
  EXPECT_EQ(maps[room * ROOM_MAP_SIZE + 25 * ROOM_COLUMNS], 1);
  EXPECT_EQ(maps[room * ROOM_MAP_SIZE + 24 * ROOM_COLUMNS], 0);
  EXPECT_EQ(AssetSourcePattern(2050), "levels/2040-*.level");

  // a wrong source names the file, the line and the column; a source under
  // another level's number and a second source for the same level are refused
  ASSERT_TRUE(FileWriteText(Path("levels/2040-castle.level"), OneRoomLevel("level 3", "background 10")));
  ASSERT_TRUE(FileWriteText(Path("levels/2060-metal.level"), OneRoomLevel("level 3", "background 1")));
  ASSERT_TRUE(FileWriteText(Path("levels/2010-maps.level"), OneRoomLevel("level 1", "background 1")));
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"2040-castle.level:33:14: background 10 is out of range 1..9"})) << Errors();
  EXPECT_TRUE(ErrorSays({"2060-metal.level", "holds level 3", "that of level 4"})) << Errors();
  EXPECT_TRUE(ErrorSays({"2010-maps.level", "expected the room records number of a level"})) << Errors();
  ASSERT_TRUE(FileWriteText(Path("levels/2040-castle.level"), OneRoomLevel("level 3", "background 4")));
  // The size is right for 2050, so the clash with the maps made from 2040-castle.level is what
  // gets refused. The other wrong sources are still in the folder, so the exact message matters
  // more than the false result.
  ASSERT_TRUE(FileWrite(Path("levels/2050-maps.bin"), std::vector<uint8_t>(49920)));
  EXPECT_FALSE(Build());
  EXPECT_TRUE(ErrorSays({"2040-castle.level", "2050 already comes from", "2050-maps.bin"})) << Errors();
}

// Work files can lie next to the real sources: a name without a number gives one warning and the
// build still succeeds.
TEST_F(AssetBuildTest, UnnumberedFilesAreIgnoredWithAWarning) {
  WritePng(Path("images/sketch.png"), 5, 5, std::vector<uint8_t>(25, 0), GamePalette());
  EXPECT_TRUE(Build());
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("sketch.png"), std::string::npos);
}

TEST(ResourcePack, WriteReadAndFind) {
  // Given out of order on purpose, since the reads below expect ascending numbers. The empty entry
  // checks that a size of 0 counts as found.
  std::vector<PackEntry> entries = {{7000, {1, 2, 3}}, {1000, std::vector<uint8_t>(768, 9)}, {5000, {}}};
  const std::vector<uint8_t> bytes = PackWrite(entries);
  std::vector<PackEntry> back;
  ASSERT_TRUE(PackRead(bytes, &back));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].id, 1000);
  EXPECT_EQ(back[2].id, 7000);
  EXPECT_EQ(back[2].bytes, (std::vector<uint8_t>{1, 2, 3}));
  // The pack holds a pointer to bytes, not a copy, and ResPackFind gives back pointers into the
  // same block, so bytes has to outlive them.
  const ResPack pack{bytes.data(), uint32_t(bytes.size())};
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(ResPackFind(pack, 7000, &data, &size));
  EXPECT_EQ(size, 3u);
  // Checks the offset from the start of the pack, not the address, because the vector's own
  // position is not what PackWrite controls.
  EXPECT_EQ((reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(bytes.data())) % 4, 0u);
  EXPECT_TRUE(ResPackFind(pack, 5000, &data, &size));
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(ResPackFind(pack, 1001, &data, &size));
  // damaged packs: a count beyond the table, an entry pointing past the end, no magic
  std::vector<uint8_t> bad = bytes;
  // Byte 4 is the low byte of the count. 200 entries of 12 bytes would need 2400 bytes of table,
  // far more than this pack has, so it must read as empty.
  bad[4] = 200;
  EXPECT_EQ(ResPackCount(ResPack{bad.data(), uint32_t(bad.size())}), 0u);
  bad = bytes;
  // The table starts after the 8-byte head, an entry has 12 bytes and its size is at offset 8.
  // Entry 2 is 7000, the last in order. Damage to it must not hide 1000, as the lookups below
  // check.
  bad[8 + 12 * 2 + 8] = 0xFF;  // size of 7000
  EXPECT_FALSE(ResPackFind(ResPack{bad.data(), uint32_t(bad.size())}, 7000, &data, &size));
  EXPECT_TRUE(ResPackFind(ResPack{bad.data(), uint32_t(bad.size())}, 1000, &data, &size));
  bad = bytes;
  bad[0] = 'X';
  EXPECT_FALSE(PackRead(bad, &back));
  // 7 bytes are less than the 8-byte head, so the count must not be read at all.
  EXPECT_EQ(ResPackCount(ResPack{bytes.data(), 7}), 0u);
}

TEST(ResourcePack, EmbedSourceDefinesTheBuiltinPack) {
  const std::vector<uint8_t> bytes = PackWrite({{1000, {255, 0, 7}}});
  const std::string source = PackEmbedSource(bytes, "test.pack");
  EXPECT_NE(source.find("ResPack ResBuiltinPack()"), std::string::npos);
  // Entries start at multiples of 4 within the pack, so the array itself has to be aligned for the
  // data to be aligned in memory.
  EXPECT_NE(source.find("alignas(4)"), std::string::npos);
  EXPECT_NE(source.find("81,80,65,75,"), std::string::npos);  // "QPAK"
  EXPECT_NE(source.find("255,0,7,"), std::string::npos);
}

// Runs the built program, so the exit status and the files it writes are tested as well. Later
// steps use out.pack from the first command, so the order matters.
TEST_F(AssetBuildTest, ToolBuildsListsAndExtracts) {
  WriteGpl(Path("palette.gpl"), GamePalette());
  const std::vector<uint8_t> picture = TestPicture();
  WritePng(Path("images/1900-story.png"), 160, 160, picture, GamePalette());
  const std::string tool = QUIBPACK_PATH, pack = Path("out.pack");
  ASSERT_EQ(std::system((tool + " build " + dir + " " + pack + " > " + Path("build.txt")).c_str()), 0);
  std::vector<uint8_t> listing;
  ASSERT_EQ(std::system((tool + " list " + pack + " > " + Path("list.txt")).c_str()), 0);
  ASSERT_TRUE(FileRead(Path("list.txt"), &listing));
  const std::string list(listing.begin(), listing.end());
  unsigned number = 0, stored = 0, unpacked = 0;
  char form[32] = {};
  const size_t paletteLine = list.find("1000");
  ASSERT_NE(paletteLine, std::string::npos) << list;
  // The form is read as one word, which fits "palette". The width 31 leaves room in form for the
  // closing zero.
  ASSERT_EQ(std::sscanf(list.c_str() + paletteLine, "%u %31s %u %u", &number, form, &stored, &unpacked), 4);
  EXPECT_EQ(std::string(form) + " " + std::to_string(stored) + " " + std::to_string(unpacked), "palette 768 768");
  const size_t pictureLine = list.find("1900");
  ASSERT_NE(pictureLine, std::string::npos) << list;
  // "crunched picture" is two words, so it stands in the format as fixed text, and three numbers
  // are left to read.
  ASSERT_EQ(std::sscanf(list.c_str() + pictureLine, "%u crunched picture %u %u", &number, &stored, &unpacked), 3)
      << list;
  EXPECT_EQ(unpacked, 25600u);
  EXPECT_LT(stored, 25600u);
  ASSERT_EQ(std::system((tool + " extract " + pack + " 1900 " + Path("1900.s404")).c_str()), 0);
  std::vector<uint8_t> block, plain;
  ASSERT_TRUE(FileRead(Path("1900.s404"), &block));
  // The extract command writes the stored bytes, still crunched, so they have to be restored
  // before they can equal the picture.
  ASSERT_TRUE(S404Restore(block, &plain));
  EXPECT_EQ(plain, picture);
  // 1901 is not in the pack, so the tool has to report failure through its exit status.
  EXPECT_NE(std::system((tool + " extract " + pack + " 1901 " + Path("x") + " 2>/dev/null").c_str()), 0);
  // a wrong source fails the build and writes no pack
  WritePng(Path("images/1045-bad.png"), 3, 3, std::vector<uint8_t>(9, 0), GamePalette());
  EXPECT_NE(std::system((tool + " build " + dir + " " + Path("second.pack") + " 2>/dev/null >/dev/null").c_str()), 0);
  EXPECT_FALSE(fs::exists(Path("second.pack")));
  ASSERT_EQ(std::system((tool + " embed " + pack + " " + Path("pack.cpp")).c_str()), 0);
  EXPECT_TRUE(fs::exists(Path("pack.cpp")));
}
