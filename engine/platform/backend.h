// Helpers shared by the backends: the message queue, input recording, PNG
// frames and the single-instance lock.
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
