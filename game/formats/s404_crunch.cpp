// SPDX-License-Identifier: GPL-3.0-or-later
// The S404 cruncher. The decruncher writes its output from the end to the
// start, so the cruncher works on the reversed input: there a match at
// position p with distance d copies from p - d, exactly like LZ77.
//
// Every token has a fixed cost in bits, so the cheapest encoding is a
// shortest path over positions: a literal (9 bits), a literal run of 14..45
// bytes (13 + 8n), or a match whose cost is its length class plus its offset
// class. The offset cost depends only on the class of the distance (1..32,
// ..544, ..16928), so for each position the match finder reports, per class,
// the longest match reachable with a distance of that class or a cheaper one.
// The walk starts on the chain of positions with the same first 3 bytes;
// once the best match has k - 1 bytes, only a candidate that shares k bytes
// can beat it, so the walk goes on along the chain of k-byte prefixes
// (k = 4, 6, 8, 12), which holds far fewer positions. It takes at most 4096
// steps, and once the best match has 7 bytes it stops after 16 steps that
// find nothing longer: repetitive data such as module patterns has long
// chains of candidates no better than the one found, while text gains from
// the deep walk mostly for short matches. A match of 300 bytes or more is
// taken as it is. Within those bounds the parse is optimal.
#include <algorithm>
#include <cstring>

#include "game/formats/formats.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kHashBitsMost = 16;  // chain heads: 2^bits, fewer for a small input
constexpr uint32_t kHashBitsLeast = 10;
constexpr uint32_t kClassLimit[3] = {32, 544, S404_MAX_DISTANCE};  // largest distance per offset class
constexpr uint32_t kOffsetBits[3] = {7, 11, 15};                   // class prefix + value bits
constexpr uint32_t kNiceLength = 300;  // a match this long is taken without looking further
constexpr uint32_t kMaxCandidates = 4096;  // chain steps per position; bounds runs of equal bytes
constexpr uint32_t kPatience = 16;         // steps without a longer match, on the chains of kPatientLevel and up

// For one position: per offset class, the longest match with a distance of
// that class or a cheaper one, and a distance that gives it.
struct MatchInfo {
  uint32_t length[3];
  uint32_t distance[3];
};

uint32_t Hash3(const uint8_t* p, uint32_t bits) {
  const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - bits);
}

// The prefix lengths of the chains, shortest first.
constexpr int kLevels = 5;
constexpr uint32_t kPrefix[kLevels] = {3, 4, 6, 8, 12};
constexpr int kPatientLevel = 3;  // from 8-byte prefixes on, a walk that finds nothing longer soon stops

uint32_t HashPrefix(const uint8_t* p, uint32_t length, uint32_t bits) {
  if (length == 3) return Hash3(p, bits);
  uint64_t v = 0x9E3779B97F4A7C15ull;
  for (uint32_t i = 0; i < length; i++) v = (v ^ p[i]) * 0x100000001B3ull;
  return uint32_t(v >> (64 - bits));
}

uint32_t CommonLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t n = 0;
  while (n + 8 <= limit) {
    uint64_t x = 0, y = 0;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + uint32_t(__builtin_ctzll(x ^ y) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) n++;
  return n;
}

// Hash chains over the reversed input. Search walks the candidates of a
// position from the nearest to the farthest and keeps the ones longer than
// every nearer one; Insert only records the position.
struct MatchFinder {
  const uint8_t* bytes;
  uint32_t size;
  std::vector<uint32_t> head[kLevels], prev[kLevels];  // per prefix length: newest position, and the one before
  std::vector<uint32_t> last2;
  uint32_t hashBits = kHashBitsLeast;

  explicit MatchFinder(const std::vector<uint8_t>& data)
      : bytes(data.data()), size(uint32_t(data.size())), last2(1u << 16, kNone) {
    while (hashBits < kHashBitsMost && (1u << hashBits) < size) hashBits++;
    for (int k = 0; k < kLevels; k++) {
      head[k].assign(1u << hashBits, kNone);
      prev[k].assign(data.size(), kNone);
    }
  }

  uint32_t Head(int level, uint32_t p) const { return head[level][HashPrefix(bytes + p, kPrefix[level], hashBits)]; }

  void Insert(uint32_t p) {
    if (p + 1 >= size) return;
    last2[uint32_t(bytes[p]) << 8 | bytes[p + 1]] = p;
    for (int k = 0; k < kLevels && p + kPrefix[k] <= size; k++) {
      const uint32_t h = HashPrefix(bytes + p, kPrefix[k], hashBits);
      prev[k][p] = head[k][h];
      head[k][h] = p;
    }
  }

  // The longest chain whose prefix a match longer than `best` must share.
  int LevelFor(uint32_t p, uint32_t best) const {
    int level = 0;
    while (level + 1 < kLevels && best + 1 >= kPrefix[level + 1] && p + kPrefix[level + 1] <= size) level++;
    return level;
  }

  MatchInfo Search(uint32_t p) {
    MatchInfo info{{0, 0, 0}, {0, 0, 0}};
    if (p + 1 >= size) return info;
    const uint32_t limit = size - p;
    uint32_t best = 1, bestDistance = 0;
    auto take = [&](uint32_t length, uint32_t distance) {
      best = length;
      bestDistance = distance;
      for (int c = 0; c < 3; c++) {
        if (distance <= kClassLimit[c]) {
          info.length[c] = length;
          info.distance[c] = distance;
        }
      }
    };
    const uint32_t q2 = last2[uint32_t(bytes[p]) << 8 | bytes[p + 1]];
    if (q2 != kNone && p - q2 <= kClassLimit[1]) take(CommonLength(bytes + q2, bytes + p, limit), p - q2);
    if (limit >= 3) {
      uint32_t candidates = 0, sinceBetter = 0;
      int level = LevelFor(p, best);
      uint32_t q = Head(level, p);
      while (q != kNone && p - q <= S404_MAX_DISTANCE && best < limit && candidates++ < kMaxCandidates) {
        if (level >= kPatientLevel && sinceBetter++ >= kPatience) break;
        bool improved = false;
        if (p - q > bestDistance && bytes[q + best] == bytes[p + best]) {
          const uint32_t length = CommonLength(bytes + q, bytes + p, limit);
          if (length > best) {
            take(length, p - q);
            sinceBetter = 0;
            improved = true;
          }
          if (best >= kNiceLength) break;
        }
        const int longer = improved ? LevelFor(p, best) : level;
        if (longer == level) {
          q = prev[level][q];
          continue;
        }
        // on along the longer prefix's chain, from the first position past q
        const uint32_t from = q;
        level = longer;
        q = Head(level, p);
        while (q != kNone && q >= from && candidates++ < kMaxCandidates) q = prev[level][q];
      }
    }
    for (int c = 1; c < 3; c++) {
      if (info.length[c] < info.length[c - 1]) {
        info.length[c] = info.length[c - 1];
        info.distance[c] = info.distance[c - 1];
      }
    }
    Insert(p);
    return info;
  }
};

uint32_t LengthBits(uint32_t length) {
  if (length <= 3) return 3;
  if (length <= 7) return 5;
  if (length <= 22) return 8;
  return 4 + 8 * ((length - 23) / 255 + 1);
}

enum StepKind : uint8_t { STEP_LITERAL, STEP_RUN, STEP_MATCH };

struct Step {
  uint32_t cost;    // bits to reach this position
  uint32_t from;    // position the step starts at
  uint8_t kind;     // StepKind
  uint8_t offsetClass;
};

// Cheapest steps from position 0 to every position. A match of kNiceLength
// or more is taken as it is: the positions it covers start no steps.
std::vector<Step> Parse(const std::vector<uint8_t>& data, std::vector<MatchInfo>* matches) {
  const uint32_t size = uint32_t(data.size());
  std::vector<Step> steps(size + 1, Step{0xFFFFFFFFu, 0, STEP_LITERAL, 0});
  steps[0].cost = 0;
  auto relax = [&](uint32_t from, uint32_t to, uint32_t cost, uint8_t kind, uint8_t offsetClass) {
    if (cost < steps[to].cost) steps[to] = Step{cost, from, kind, offsetClass};
  };
  MatchFinder finder(data);
  uint32_t covered = 0;  // end of the last long match taken
  for (uint32_t i = 0; i < size; i++) {
    if (i < covered) {
      finder.Insert(i);
      continue;
    }
    const uint32_t base = steps[i].cost;
    relax(i, i + 1, base + 9, STEP_LITERAL, 0);
    for (uint32_t n = 14; n <= 45 && i + n <= size; n++) relax(i, i + n, base + 13 + 8 * n, STEP_RUN, 0);
    const MatchInfo info = finder.Search(i);
    (*matches)[i] = info;
    const uint32_t longest = info.length[2];
    if (longest < 2) continue;
    const uint32_t tried = std::min(longest, kNiceLength - 1);
    uint8_t offsetClass = 0;
    for (uint32_t length = 2; length <= tried; length++) {
      while (length > info.length[offsetClass]) offsetClass++;
      relax(i, i + length, base + LengthBits(length) + kOffsetBits[offsetClass], STEP_MATCH, offsetClass);
    }
    if (longest > tried) {
      offsetClass = info.length[0] >= longest ? 0 : info.length[1] >= longest ? 1 : 2;
      relax(i, i + longest, base + LengthBits(longest) + kOffsetBits[offsetClass], STEP_MATCH, offsetClass);
      covered = i + longest;
    }
  }
  return steps;
}

void PutBig32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void PutBig16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

}  // namespace

void S404PutMatch(S404BitWriter* w, uint32_t length, uint32_t distance) {
  if (length <= 3) {
    S404PutBits(w, 0b110 | (length - 2), 3);
  } else if (length <= 7) {
    S404PutBits(w, 0b10100 | (length - 4), 5);
  } else if (length <= 22) {
    S404PutBits(w, 0b10010000 | (length - 8), 8);
  } else {
    S404PutBits(w, 0b1000, 4);
    uint32_t rest = length - 23;
    for (; rest >= 255; rest -= 255) S404PutBits(w, 255, 8);
    S404PutBits(w, rest, 8);
  }
  const uint32_t k = distance - 1;
  if (k < 32) {
    S404PutBits(w, 0b01, 2);
    S404PutBits(w, k, 5);
  } else if (k < 544) {
    S404PutBits(w, 0b00, 2);
    S404PutBits(w, k - 32, 9);
  } else {
    S404PutBits(w, 1, 1);
    S404PutBits(w, k - 544, 14);
  }
}

void S404PutBits(S404BitWriter* writer, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; i--) writer->bits.push_back(uint8_t(value >> i & 1));
}

std::vector<uint8_t> S404LayOut(const S404BitWriter& writer, uint32_t unpackedLength, uint16_t longWidth) {
  const size_t total = writer.bits.size();
  const uint32_t firstCount = uint32_t(total % 16);
  const uint32_t words = uint32_t(total / 16);
  const uint32_t packed = 4 + 2 * words;
  std::vector<uint8_t> block((18 + packed + 3) / 4 * 4, 0);
  std::memcpy(block.data(), "S404", 4);
  PutBig32(&block[4], S404_SECURITY_LENGTH);
  PutBig32(&block[8], unpackedLength);
  PutBig32(&block[12], packed);
  uint32_t firstWord = 0;
  for (uint32_t i = 0; i < firstCount; i++) firstWord |= uint32_t(writer.bits[i]) << (15 - i);
  for (uint32_t j = 0; j < words; j++) {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 16; i++) word |= uint32_t(writer.bits[firstCount + 16 * j + i]) << (15 - i);
    PutBig16(&block[14 + 2 * words - 2 * j], word);
  }
  PutBig16(&block[12 + packed], longWidth);
  PutBig16(&block[14 + packed], firstWord);
  PutBig16(&block[16 + packed], firstCount);
  return block;
}

std::vector<uint8_t> S404Crunch(const uint8_t* data, uint32_t size) {
  std::vector<uint8_t> reversed(size);
  for (uint32_t i = 0; i < size; i++) reversed[i] = data[size - 1 - i];
  std::vector<MatchInfo> matches(size);
  const std::vector<Step> steps = Parse(reversed, &matches);

  std::vector<uint32_t> path;  // step end positions, last first
  for (uint32_t at = size; at > 0; at = steps[at].from) path.push_back(at);
  S404BitWriter writer;
  writer.bits.reserve(steps[size].cost);
  for (size_t n = path.size(); n-- > 0;) {
    const uint32_t to = path[n];
    const Step& step = steps[to];
    if (step.kind == STEP_LITERAL) {
      S404PutBits(&writer, 0, 1);
      S404PutBits(&writer, reversed[step.from], 8);
    } else if (step.kind == STEP_RUN) {
      S404PutBits(&writer, 0b10011111, 8);
      S404PutBits(&writer, to - step.from - 14, 5);
      for (uint32_t i = step.from; i < to; i++) S404PutBits(&writer, reversed[i], 8);
    } else {
      S404PutMatch(&writer, to - step.from, matches[step.from].distance[step.offsetClass]);
    }
  }
  return S404LayOut(writer, size);
}

bool S404Restore(const std::vector<uint8_t>& block, std::vector<uint8_t>* plain) {
  const uint32_t size = uint32_t(std::min<size_t>(block.size(), 0xFFFFFFFFu));
  const uint32_t unpacked = S404UnpackedSize(block.data(), size);
  if (size < S404_HEADER_SIZE || std::memcmp(block.data(), "S404", 4) != 0) return false;
  if (unpacked > (256u << 20)) return false;
  plain->assign(unpacked, 0);
  return S404Decrunch(block.data(), size, plain->data(), unpacked);
}
