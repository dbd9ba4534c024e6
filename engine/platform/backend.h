// Helpers shared by the backends: the message queue, input recording, PNG
// frames, the single-instance lock and the level of the audio stream.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/platform/platform.h"

// Removes at most `most` messages that match from a backend's queue, telling
// `removed` (when given) of each; the count.
int PlatQueueRemove(std::deque<PlatMessage>* queue, bool (*match)(uint16_t kind), int most,
                    void (*removed)(const PlatMessage& message) = nullptr);

// Input recording: every input message the window takes (or a poll
// removes), as a line of a headless script keyed by the timer messages taken.
bool PlatRecordOpen(const std::string& path);  // false when the file cannot be made
void PlatRecordMessage(const PlatMessage& message);
void PlatRecordClose();

bool PlatSavePng(const char* path, const uint16_t* pixels, int width, int height);  // 5-6-5 -> RGB PNG

// One running game per user: a lock in the runtime directory, and a socket
// beside it through which a second start asks the first to raise its window.
bool PlatSingleInstanceTake();           // false when another instance runs (it was asked to raise)
void PlatSingleInstanceRelease();
bool PlatSingleInstanceRaiseRequested(); // true once per request that arrived

// Line by line through a config file's text.
std::string PlatTrim(const std::string& text);  // without surrounding blanks
bool PlatNextLine(const std::string& text, size_t* start, std::string* line);  // trimmed; false at the end
std::string PlatLineProblem(int line, const std::string& what);  // "line N: what"

// The audio stream's level on its way to a speaker (8-bit unsigned bytes):
// shifted so that its mean sits at the device's silence (128), the shift
// moving a level at a time; a start, a return after a stop or the end of a
// silence meets the level the device is at, and a stop ends on a ramp.
struct PlatAudioLevel {
  int32_t shift = 0;      // levels added to the mixer's bytes
  int32_t mean = 0;       // the bytes' slow mean, in 1/65536 levels
  int32_t slewWait = 0;   // samples until the shift may move again
  int32_t sameRun = 0;    // bytes in a row equal to lastIn
  uint8_t lastIn = 0;     // the mixer's last byte
  uint8_t last = 128;     // the last byte handed to the device
  uint8_t resting = 1;    // the device rests at silence: the next byte is met there
};
void PlatLevelReset(PlatAudioLevel* level);  // the device opens at rest
void PlatLevelFeed(PlatAudioLevel* level, const uint8_t* in, uint8_t* out, uint32_t count);
// The ramp from the last byte down to silence, at most `most` bytes, into
// out; the count (0 when the device already rests). The device then rests.
uint32_t PlatLevelTail(PlatAudioLevel* level, uint8_t* out, uint32_t most);
enum : uint32_t {
  PLAT_LEVEL_TAIL_MOST = 512,  // bytes of the longest ramp
  PLAT_LEVEL_PIECE = 512,      // bytes fed through the level at a time
};
// The backends' use: the stream's bytes through the level, handed on to the
// device by `put` a piece at a time; and, as the stream stops being fed, the
// ramp down to silence after what the device holds.
using PlatAudioPut = void (*)(const uint8_t* data, uint32_t bytes);
void PlatLevelQueue(PlatAudioLevel* level, const uint8_t* data, uint32_t bytes, PlatAudioPut put);
void PlatLevelStop(PlatAudioLevel* level, PlatAudioPut put);
