// SPDX-License-Identifier: GPL-3.0-or-later
// Parser of the headless input script.
#include "engine/platform/headless.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>


// Turns script text into a list of steps sorted by tick. Each line loses its "#" comment and is
// parsed alone, its key names going through one lookup that ends with plain numbers; after the
// last line the whole list is sorted once. Steps are appended to the caller's vector and parsing
// stops at the first bad line, so after a failure the vector still holds the unsorted steps read
// until then. PlatHeadlessEnds runs the same parse on a list of its own to see whether a run stops
// by itself.
int HeadlessKeyByName(const std::string& name) {
  struct Named {
    const char* name;
    int key;
  };
  static const Named kNames[] = {
      {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT}, {"UP", VK_UP},         {"DOWN", VK_DOWN},
      {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"ACTION", VK_ACTION86},
  };
  for (const Named& n : kNames) {
    if (name == n.name) return n.key;
  }
  // Must come before the number fallback: "5" is the digit key, character code 0x35, while virtual
  // key 5 has to be written as 0x05.
  if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z'))) return name[0];
  if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') return VK_F1 + (name[1] - '1');
  if (name.size() == 4 && name.compare(0, 3, "APP") == 0 && name[3] >= '1' && name[3] <= '6') {
    return VK_APP1 + (name[3] - '1');
  }
  char* end = nullptr;
  // Base 0 reads decimal, hexadecimal and octal, so "0x86" gives 134 and "010" gives 8. The range
  // test below keeps the result within the uint8_t key of a step.
  long value = std::strtol(name.c_str(), &end, 0);
  if (!name.empty() && *end == 0 && value > 0 && value < 256) return static_cast<int>(value);
  return -1;
}

// Parses one line whose comment is already gone. Each error return uses the comma operator to fill
// why and yield false. Keys ahead of an unknown one have been pushed by then.
static bool HeadlessParseLine(const std::string& line, std::vector<HeadlessStep>* steps, std::string* why) {
  std::istringstream in(line);
  long tick = -1;
  std::string verb;
  if (!(in >> tick) || tick < 1) return (*why = "expected a tick number from 1", false);
  if (tick > long(HEADLESS_TICK_MAX)) return (*why = "tick " + std::to_string(tick) + " is past the last, " + std::to_string(HEADLESS_TICK_MAX), false);
  if (!(in >> verb)) return (*why = "expected a verb", false);
  HeadlessStep step{static_cast<uint32_t>(tick), HS_DOWN, 0, 0, 0};
  if (verb == "down" || verb == "up" || verb == "press") {
    std::string name;
    bool any = false;
    while (in >> name) {
      int key = HeadlessKeyByName(name);
      if (key < 0) return (*why = "unknown key " + name, false);
      step.key = static_cast<uint8_t>(key);
      step.verb = verb == "up" ? HS_UP : HS_DOWN;
      steps->push_back(step);
      // "10 press A" gives a down at 10 and an up at 11, so steps can be appended out of tick
      // order; the sort in HeadlessParseScript puts them right.
      if (verb == "press") steps->push_back(HeadlessStep{step.tick + 1, HS_UP, step.key, 0, 0});
      any = true;
    }
    if (!any) return (*why = verb + " needs a key", false);
    return true;
  }
  if (verb == "touch" || verb == "move") {
    long x = 0;
    long y = 0;
    // Checked as long, before the casts to int16_t could change the value.
    if (!(in >> x >> y) || x < -32768 || x > 32767 || y < -32768 || y > 32767) {
      return (*why = verb + " needs X Y", false);
    }
    step.verb = verb == "touch" ? HS_TOUCH : HS_MOVE;
    step.x = static_cast<int16_t>(x);
    step.y = static_cast<int16_t>(y);
  } else if (verb == "lift") {
    step.verb = HS_LIFT;
  } else if (verb == "blur") {
    step.verb = HS_BLUR;
  } else if (verb == "focus") {
    step.verb = HS_FOCUS;
  } else if (verb == "quit") {
    step.verb = HS_QUIT;
  } else {
    return (*why = "unknown verb " + verb, false);
  }
  // The key verbs returned above because they take a list; the others refuse any word left over.
  std::string extra;
  if (in >> extra) return (*why = "unexpected " + extra, false);
  steps->push_back(step);
  return true;
}

bool HeadlessParseScript(const std::string& text, std::vector<HeadlessStep>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string why;
    if (!HeadlessParseLine(line, steps, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  // Stability matters: "5 press A" followed by "6 down A" gives an up and a down at tick 6, and
  // keeping that order leaves the key held.
  std::stable_sort(steps->begin(), steps->end(),
                   [](const HeadlessStep& a, const HeadlessStep& b) { return a.tick < b.tick; });
  return true;
}

bool PlatHeadlessEnds(const PlatOptions& options) {
  if (options.ticks != 0) return true;
  std::vector<HeadlessStep> steps;
  std::string error;
  if (!HeadlessParseScript(options.script, &steps, &error)) return true;  // the backend reports the error
  for (const HeadlessStep& step : steps) {
    if (step.verb == HS_QUIT || (step.verb == HS_UP && step.key == VK_ESCAPE)) return true;  // Escape quits
  }
  return false;
}
