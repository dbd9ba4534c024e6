// SPDX-License-Identifier: GPL-3.0-or-later
// The cruncher: block layout, round trips through our decruncher and through
// Debian's independent decoder `ancient`, optimality against an exhaustive
// parse, and the corpus figure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/formats/formats.h"
#include "tests/tools/s404_reference.h"
#include "tools/quibpack/quibpack.h"

namespace {

// Crunches a set of inputs and judges the blocks by their fields, by decoding them again and by
// their size in bits. RoundTripInputs feeds three of the tests, and each test crunches for itself,
// so no state passes between them. Big32 and Big16 read the big-endian fields; the trailer has no
// fixed place and is found through the packed length at offset 12. Checks that need `ancient`
// depend on HaveAncient, and the last test runs the built tool through the shell.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint32_t Big16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }

struct NamedInput {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<NamedInput> RoundTripInputs() {
  std::vector<uint8_t> text = CorpusText();
  // Without the corpus file the text is empty, and this entry then only repeats the empty case.
  if (text.size() > 30000) text.resize(30000);
  std::vector<uint8_t> stripes(64000);
  // Bytes 0 to 299 are 0, 300 to 599 are 1, and the whole pattern returns every 2100 bytes, so
  // long runs and far repeats compete.
  for (size_t i = 0; i < stripes.size(); i++) stripes[i] = uint8_t(i / 300 % 7);
  std::vector<uint8_t> header(1084, 0);  // a module header: names, sample records, positions, tag
  std::snprintf(reinterpret_cast<char*>(header.data()), 20, "quib song");
  // Record i starts at 20 + 30 * i; the last writes land at 943 and 945, below the byte at 950.
  for (int i = 0; i < 31; i++) header[42 + 30 * i + 1] = uint8_t(i * 17), header[45 + 30 * i] = 64;
  header[950] = 12;
  for (int p = 0; p < 12; p++) header[952 + p] = uint8_t(p % 5);
  std::memcpy(&header[1080], "M.K.", 4);
  return {
      {"empty", {}},
      {"one byte", {0x80}},
      {"two equal bytes", {9, 9}},
      {"all equal, 64000", std::vector<uint8_t>(64000, 0xAB)},
      {"random, 4096", RandomBytes(4096, 11)},
      {"random, 64000", RandomBytes(64000, 12)},
      {"text", text},
      {"picture 160 x 160", TestPicture()},
      {"module header", header},
      {"room records, 100 rooms", TestRoomRecords(100)},
      {"room maps, 100 rooms (83,200 bytes)", TestRoomMaps(100)},
      {"stripes, 64000", stripes},
  };
}

// Only the shell's lookup runs here, not the decoder itself.
bool HaveAncient() { return std::system("command -v ancient >/dev/null 2>&1") == 0; }

// Runs `ancient decompress` on a block; false when it fails.
bool AncientDecompress(const std::vector<uint8_t>& block, std::vector<uint8_t>* plain) {
  const std::string dir = testing::TempDir();
  // The process id keeps test processes that run side by side from sharing files; calls within one
  // process reuse the same names.
  const std::string in = dir + "/quib-ancient-" + std::to_string(getpid()) + ".s404";
  const std::string out = in + ".out";
  if (!FileWrite(in, block)) return false;
  // A leftover output of an earlier call must not pass for the result of this one.
  std::remove(out.c_str());
  const std::string command = "ancient decompress '" + in + "' '" + out + "' >/dev/null 2>&1";
  const bool ran = std::system(command.c_str()) == 0;
  const bool read = ran && FileRead(out, plain);
  std::remove(in.c_str());
  std::remove(out.c_str());
  return read;
}

}  // namespace

TEST(S404Crunch, BlockLayoutHoldsTheFixedFields) {
  for (const NamedInput& input : RoundTripInputs()) {
    const std::vector<uint8_t> block = S404Crunch(input.bytes.data(), uint32_t(input.bytes.size()));
    // An empty stream has a packed length of 4, so the block ends at 22 and is padded to 24. The
    // reads below rely on this size, hence the assert.
    ASSERT_GE(block.size(), 24u) << input.name;
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "S404") << input.name;
    EXPECT_EQ(Big32(block, 4), 80u) << input.name;
    EXPECT_EQ(Big32(block, 8), input.bytes.size()) << input.name;
    const uint32_t packed = Big32(block, 12);
    // Header, stream and trailer take 18 + packed bytes, rounded up to a multiple of 4: packed 4
    // gives 24, packed 8 gives 28.
    EXPECT_EQ(block.size(), (18 + packed + 3) / 4 * 4) << input.name;
    // The width of a long offset; 14 bits reach distances up to 544 + 16384 = 16928.
    EXPECT_EQ(Big16(block, 12 + packed), 14u) << input.name;
    // Sixteen bits would be a whole word, which belongs in the stream and not in the trailer.
    EXPECT_LE(Big16(block, 16 + packed), 15u) << input.name;
    for (size_t i = 18 + packed; i < block.size(); i++) EXPECT_EQ(block[i], 0) << input.name;
  }
}

TEST(S404Crunch, RoundTripsThroughOurDecruncher) {
  for (const NamedInput& input : RoundTripInputs()) {
    const std::vector<uint8_t> block = S404Crunch(input.bytes.data(), uint32_t(input.bytes.size()));
    std::vector<uint8_t> plain;
    EXPECT_TRUE(S404Restore(block, &plain)) << input.name;
    EXPECT_EQ(plain, input.bytes) << input.name;
  }
}

TEST(S404Crunch, RoundTripsThroughAncient) {
  if (!HaveAncient()) GTEST_SKIP() << "`ancient` is not installed (apt-get install ancient); round trips not checked";
  for (const NamedInput& input : RoundTripInputs()) {
    const std::vector<uint8_t> block = S404Crunch(input.bytes.data(), uint32_t(input.bytes.size()));
    std::vector<uint8_t> plain;
    EXPECT_TRUE(AncientDecompress(block, &plain)) << input.name;
    EXPECT_EQ(plain, input.bytes) << input.name;
  }
}

TEST(S404Crunch, CorpusBlockIsSmallerThanStoneCrackers) {
  const std::vector<uint8_t> text = CorpusText();
  ASSERT_FALSE(text.empty()) << "tests/data/alice.txt is missing";
  // The byte limits below mean something only for this exact text.
  ASSERT_EQ(text.size(), 152089u);
  const std::vector<uint8_t> block = S404Crunch(text.data(), uint32_t(text.size()));
  RecordProperty("alice_block_bytes", int(block.size()));
  std::printf("alice.txt: %zu bytes -> %zu bytes (StoneCracker: 64892)\n", text.size(), block.size());
  EXPECT_LE(block.size(), 64892u);
  EXPECT_LE(block.size(), 60600u);  // the deep walk may be cut short, by little
  std::vector<uint8_t> plain;
  EXPECT_TRUE(S404Restore(block, &plain));
  EXPECT_EQ(plain, text);
  if (HaveAncient()) {
    EXPECT_TRUE(AncientDecompress(block, &plain));
    EXPECT_EQ(plain, text);
  }
}

// The parse must cost exactly as few bits as an exhaustive search over every
// distance and length finds.
TEST(S404Crunch, ParseIsOptimalOverTheTokenCosts) {
  // The inputs stay short because the reference tries every distance and length at every position.
  std::vector<uint8_t> text = CorpusText();
  if (text.size() > 1500) text.assign(text.begin() + 4000, text.begin() + 5500);
  std::vector<uint8_t> mixed = RandomBytes(1200, 3);
  // Positions 600, 601 and 602 all read byte 563, so the second half is made of triples, and from
  // 639 on it repeats at distance 39.
  for (size_t i = 600; i < mixed.size(); i++) mixed[i] = mixed[i - 37 - i % 3];
  std::vector<uint8_t> far = RandomBytes(700, 4);  // a repeat beyond the middle class
  far.insert(far.end(), far.begin(), far.begin() + 100);
  std::vector<uint8_t> runs;
  // A cycle of 97 bytes: 60 equal ones, then 37 that count up modulo 256.
  for (int i = 0; i < 900; i++) runs.push_back(uint8_t(i % 97 < 60 ? i / 97 : i));
  for (const std::vector<uint8_t>* input : {&text, &mixed, &far, &runs}) {
    const std::vector<uint8_t> block = S404Crunch(input->data(), uint32_t(input->size()));
    const uint32_t packed = Big32(block, 12);
    // The packed length counts 4 bytes besides the whole words, and the trailer holds the odd
    // bits: packed 10 with a count of 5 is 6 * 8 + 5 = 53 bits.
    const uint64_t bits = uint64_t(packed - 4) * 8 + Big16(block, 16 + packed);
    // Equality also catches a result below the reference, which would mean that the two disagree
    // on what a token costs.
    EXPECT_EQ(bits, ReferenceOptimalBits(*input));
  }
}

TEST(QuibpackTool, CrunchAndDecrunchFiles) {
  const std::string dir = testing::TempDir() + "/quibpack-cli-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::vector<uint8_t> input = TestRoomMaps(10);
  ASSERT_TRUE(FileWrite(dir + "/in.bin", input));
  const std::string tool = QUIBPACK_PATH;
  EXPECT_EQ(std::system((tool + " crunch " + dir + "/in.bin " + dir + "/in.s404").c_str()), 0);
  EXPECT_EQ(std::system((tool + " decrunch " + dir + "/in.s404 " + dir + "/out.bin").c_str()), 0);
  std::vector<uint8_t> output;
  EXPECT_TRUE(FileRead(dir + "/out.bin", &output));
  EXPECT_EQ(output, input);
  // a file that is not a block is refused
  EXPECT_NE(std::system((tool + " decrunch " + dir + "/in.bin " + dir + "/bad.bin 2>/dev/null").c_str()), 0);
  std::filesystem::remove_all(dir);
}
