// SPDX-License-Identifier: GPL-3.0-or-later
// The offline sound host and the render loop.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/options.h"
#include "game/play/play.h"
#include "game/sound/sound.h"
#include "tools/modrender/modrender.h"

namespace {
ResPack gView{};
std::vector<RenderCue> gCues;  // the cues' samples, which channels may still play

// A new empty folder in the system's temporary folder; "" when none can be made.
std::string ScratchFolder() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return "";
  std::string pattern = (base / "quib-render-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

// Channels 4 and 5 let go of the last render's cue samples.
void ReleaseEffectChannels() {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  SoundGuard hold;
  for (int k = MIX_FIRST_EFFECT_CHANNEL; k < MIX_CHANNELS; k++) {
    s->channels[k].active = 0;
    ChannelLinks& link = ModLinks()->channels[k];
    link.start = link.end = link.loop = nullptr;
  }
}
}  // namespace

bool RenderHostOpen(RenderHost* host, const std::vector<PackEntry>& resources) {
  host->scratch = ScratchFolder();
  if (host->scratch.empty()) return false;
  // tracked memory alone, unless the caller has started the engine (with memory)
  host->ownsEngine = SysEngine()->platform == nullptr;
  if (!host->ownsEngine && SysEngine()->allocTable == nullptr) return false;
  if (host->ownsEngine) {
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY;
    if (!SysStartModules(startup)) return false;
  }
  SysSetAllocCapacity(400);
  void* record = SysAlloc(GAME_RECORD_SIZE, 0);
  if (record == nullptr) return false;
  SysFill(record, GAME_RECORD_SIZE, 0);
  SysSetGameRecord(record);
  host->pack = resources.empty() ? std::vector<uint8_t>() : PackWrite(resources);
  gView = ResPack{host->pack.data(), uint32_t(host->pack.size())};
  ResUsePack(host->pack.empty() ? nullptr : &gView);
  ResSetInstallDir(host->scratch.c_str());
  PlatSetUserDataDir(host->scratch);
  host->open = true;
  ModInit(SND_RATE_22050, 0);
  SfxLoadAll();
  return true;
}

void RenderHostClose(RenderHost* host) {
  if (host->open) {
    // the stream stops first: no mix may read the cue samples (on channels 0
    // to 3 as well, with the music off) or the module as they go
    ModClose();
    ReleaseEffectChannels();
    gCues.clear();
    ModUnload();
    SfxFreeAll();
    SysFree(SysGetGameRecord());
    SysSetGameRecord(nullptr);
    ResUsePack(nullptr);
    ResSetInstallDir(nullptr);
    PlatSetUserDataDir("");
  }
  std::error_code ignored;
  if (!host->scratch.empty()) std::filesystem::remove_all(host->scratch, ignored);
  host->scratch.clear();
  if (host->ownsEngine) SysStopModules();
  host->open = false;
  host->ownsEngine = false;
}

void RenderMix(uint8_t* out, uint32_t count) {
  SoundRecord* s = ModRecord();
  if (s == nullptr) return;
  ModMix(&s->channels[0], out, count);
}

std::vector<uint8_t> RenderSong(ResourceId header, uint32_t count, std::vector<RenderCue> cues) {
  std::vector<uint8_t> out(count, 0);
  ModLoad(header);  // the music channels let go of the last song
  ReleaseEffectChannels();
  gCues = std::move(cues);
  ModPlay();
  std::stable_sort(gCues.begin(), gCues.end(), [](const RenderCue& a, const RenderCue& b) { return a.at < b.at; });
  uint32_t done = 0;
  for (const RenderCue& cue : gCues) {
    const uint32_t until = std::min(cue.at, count);
    RenderMix(out.data() + done, until - done);
    done = until;
    if (cue.effect >= 0) {
      SfxPlay(uint8_t(cue.effect));
    } else {
      SfxPlaySample(cue.sample.data(), uint16_t(std::min<size_t>(cue.sample.size(), 0xFFFF)), cue.rate, MIX_VOLUME_MAX);
    }
  }
  RenderMix(out.data() + done, count - done);
  return out;
}
