// SPDX-License-Identifier: GPL-3.0-or-later
// quib-render-mod: a song through the game's own module replay, to a WAV.
//
//   quib-render-mod --mod FILE.mod [--header N] --out OUT.wav (--seconds S | --samples N)
//   quib-render-mod [--pack PACK] --header N --out OUT.wav (--seconds S | --samples N)
//
//   --mod FILE         a ProTracker module, split like the asset compiler does;
//                      its own samples become the sample bank
//   --pack PACK        resources (effects, and the module unless --mod) from a
//                      pack; the built-in pack when neither is given
//   --header N         the module's header number (default 5100 with --mod)
//   --sfx ID@POS       effect ID (0..31) started at output sample POS
//   --sfx-wav FILE@POS an 8-bit mono WAV started at POS, played at its own rate
//   --music-volume V, --effect-volume V   0..64 (default 64)
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/sound/sound.h"
#include "tools/modrender/modrender.h"

namespace {

struct Options {
  std::string mod, pack, out;
  long header = -1;
  double seconds = -1;
  long samples = -1;
  long musicVolume = 64, effectVolume = 64;
  std::vector<RenderCue> cues;
};

int Usage() {
  std::fprintf(stderr,
               "usage: quib-render-mod (--mod FILE.mod | [--pack PACK] --header N) --out OUT.wav\n"
               "                       (--seconds S | --samples N) [--header N] [--pack PACK]\n"
               "                       [--sfx ID@POS]... [--sfx-wav FILE@POS]...\n"
               "                       [--music-volume 0..64] [--effect-volume 0..64]\n");
  return 2;
}

int Complain(const std::string& message) {
  std::fprintf(stderr, "quib-render-mod: %s\n", message.c_str());
  return 1;
}

bool Number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || value < low || value > high) return false;
  *out = value;
  return true;
}

// Seconds of output that fit the --samples range.
bool Seconds(const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != 0 || !(value >= 0) || value * double(RENDER_RATE) > 0x7FFFFFFF) return false;
  *out = value;
  return true;
}

// "WHAT@POS" -> what, pos
bool SplitAt(const std::string& text, std::string* what, long* pos) {
  const size_t at = text.rfind('@');
  if (at == std::string::npos) return false;
  *what = text.substr(0, at);
  return Number(text.substr(at + 1).c_str(), 0, 0x7FFFFFFF, pos);
}

bool AddCue(const std::string& option, const std::string& value, Options* o, std::string* error) {
  std::string what;
  long pos = 0;
  if (!SplitAt(value, &what, &pos)) return (*error = option + " needs WHAT@POSITION, got " + value, false);
  RenderCue cue;
  cue.at = uint32_t(pos);
  if (option == "--sfx") {
    long id = 0;
    if (!Number(what.c_str(), 0, 31, &id)) return (*error = "--sfx: effect id 0..31, got " + what, false);
    cue.effect = int(id);
  } else {
    WavSound sound;
    if (!WavRead(what, &sound, error)) return false;
    cue.sample = std::move(sound.samples);
    cue.rate = uint16_t(std::min<uint32_t>(sound.rate, 0xFFFF));
  }
  o->cues.push_back(std::move(cue));
  return true;
}

bool Parse(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return (*error = arg + " needs a value", false);
    const std::string value = argv[++i];
    bool ok = true;
    if (arg == "--mod") o->mod = value;
    else if (arg == "--pack") o->pack = value;
    else if (arg == "--out") o->out = value;
    else if (arg == "--header") ok = Number(value.c_str(), 1, 0xFFF5, &o->header);
    else if (arg == "--samples") ok = Number(value.c_str(), 0, 0x7FFFFFFF, &o->samples);
    else if (arg == "--seconds") ok = Seconds(value.c_str(), &o->seconds);
    else if (arg == "--music-volume") ok = Number(value.c_str(), 0, 64, &o->musicVolume);
    else if (arg == "--effect-volume") ok = Number(value.c_str(), 0, 64, &o->effectVolume);
    else if (arg == "--sfx" || arg == "--sfx-wav") ok = AddCue(arg, value, o, error);
    else return (*error = "unknown option " + arg, false);
    if (!ok) return (*error = error->empty() ? "bad value for " + arg + ": " + value : *error, false);
  }
  if (o->out.empty()) return (*error = "--out is needed", false);
  if (o->mod.empty() && o->header < 0) return (*error = "--mod or --header is needed", false);
  if (o->samples < 0 && o->seconds < 0) return (*error = "--seconds or --samples is needed", false);
  return true;
}

// The resources to serve: the pack's, with the split module over them.
bool Resources(const Options& o, ResourceId header, std::vector<PackEntry>* out, std::string* error) {
  if (!o.pack.empty()) {
    std::vector<uint8_t> bytes;
    if (!FileRead(o.pack, &bytes) || !PackRead(bytes, out)) return (*error = o.pack + ": not a resource pack", false);
  }
  if (o.mod.empty()) return true;
  ModFile module;
  if (!ModRead(o.mod, &module, error)) return false;
  std::vector<PackEntry> split = RenderSplitModule(module, header);
  // the module brings its own sample bank
  std::erase_if(*out, [&](const PackEntry& e) {
    if (e.id >= 5000 && e.id < 5000 + 31) return true;
    for (const PackEntry& s : split) {
      if (s.id == e.id) return true;
    }
    return false;
  });
  out->insert(out->end(), split.begin(), split.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (argc < 2) return Usage();
  if (!Parse(argc, argv, &o, &error)) {
    Complain(error);
    return Usage();
  }
  const auto header = ResourceId(o.header >= 0 ? o.header : long(RENDER_DEFAULT_HEADER));
  std::vector<PackEntry> resources;
  if (!Resources(o, header, &resources, &error)) return Complain(error);
  const uint32_t count =
      o.samples >= 0 ? uint32_t(o.samples) : uint32_t(std::llround(o.seconds * double(RENDER_RATE)));
  RenderHost host;
  if (!RenderHostOpen(&host, resources)) {
    RenderHostClose(&host);
    return Complain("no memory for the sound state");
  }
  ModSetVolume(int8_t(o.musicVolume));
  SfxSetVolume(int8_t(o.effectVolume));
  const std::vector<uint8_t> wave = RenderSong(header, count, std::move(o.cues));
  const bool loaded = ModRecord()->currentModule == header;
  RenderHostClose(&host);
  if (!loaded) std::fprintf(stderr, "quib-render-mod: warning: no module %u in the resources\n", unsigned(header));
  if (!WavWriteMono8(o.out, wave, RENDER_RATE)) return Complain(o.out + ": cannot be written");
  return 0;
}
