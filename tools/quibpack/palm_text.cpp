// SPDX-License-Identifier: GPL-3.0-or-later
// Palm-message source -> resource 2100.
//
// Source syntax (assets/text/palm.txt):
//   # comment            a line starting with '#' is ignored, anywhere
//   == NN [anything]     starts message NN; messages 00..61 in order, each once
//   text lines           the message: at most 14 lines of at most 31 characters
// Lines before the first "==" line may only be blank or comments. Trailing
// spaces (and carriage returns) are dropped, leading spaces are kept. Blank
// lines at the start and at the end of a message are dropped; blank lines
// between its text lines are kept as empty lines.
// Characters: 0-9, A-Z, space and : ; < = > ? @ (the small font's set; ';'
// shows a full stop and '@' an exclamation mark). '.' and '!' may be written
// for ';' and '@'.
//
// Resource layout: message n at 484 * n: "//NN//" CR LF, then 14 lines of
// 31 characters (space-padded), "$", CR, LF; "//EOF//" after message 61.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/formats/formats.h"
#include "tools/quibpack/quibpack.h"

namespace {

struct PalmMessage {
  int line;                         // source line of its "==" header
  std::vector<std::string> lines;
};

// The character as the font writes it; 0 when it is outside the font.
char FontCharacter(char c) {
  if (c == '.') return ';';
  if (c == '!') return '@';
  if (c == ' ' || (c >= '0' && c <= 'Z')) return c;
  return 0;
}

void AppendMessage(const PalmMessage& message, int number, std::vector<uint8_t>* out) {
  char header[9];
  std::snprintf(header, sizeof header, "//%02d//\r\n", number);
  out->insert(out->end(), header, header + 8);
  for (int i = 0; i < CAT_PALM_LINES; i++) {
    std::string line = i < int(message.lines.size()) ? message.lines[i] : "";
    line.resize(CAT_PALM_LINE_CHARS, ' ');
    line += "$\r\n";
    out->insert(out->end(), line.begin(), line.end());
  }
}

}  // namespace

bool PalmTextCompile(const std::string& source, const std::string& name, std::vector<uint8_t>* text,
                     std::string* error) {
  std::istringstream in(source);
  std::vector<PalmMessage> messages;
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    *error = name + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    lineNumber++;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("==", 0) == 0) {
      int number = -1;
      char digits[3] = {0, 0, 0};
      if (std::sscanf(line.c_str(), "== %2[0-9]", digits) == 1 && digits[1] != 0) number = std::atoi(digits);
      if (number != int(messages.size())) {
        return fail("expected \"== " + std::string(messages.size() < 10 ? "0" : "") +
                    std::to_string(messages.size()) + "\", found \"" + line + "\"");
      }
      if (number >= CAT_PALM_MESSAGES) return fail("more than 62 messages (00..61)");
      messages.push_back(PalmMessage{lineNumber, {}});
      continue;
    }
    if (messages.empty()) {
      if (line.empty()) continue;
      return fail("text before the first \"== 00\" line");
    }
    if (line.empty() && messages.back().lines.empty()) continue;
    if (line.size() > CAT_PALM_LINE_CHARS) {
      return fail(std::to_string(line.size()) + " characters, at most " + std::to_string(CAT_PALM_LINE_CHARS));
    }
    for (size_t i = 0; i < line.size(); i++) {
      const char c = FontCharacter(line[i]);
      if (c == 0) {
        return fail("character '" + std::string(1, line[i]) + "' in column " + std::to_string(i + 1) +
                    " is not in the small font (0-9 A-Z space : ; < = > ? @ . !)");
      }
      line[i] = c;
    }
    messages.back().lines.push_back(line);
  }
  for (PalmMessage& message : messages) {
    while (!message.lines.empty() && message.lines.back().empty()) message.lines.pop_back();
    if (message.lines.size() > CAT_PALM_LINES) {
      lineNumber = message.line;
      return fail("message has " + std::to_string(message.lines.size()) + " lines, at most " +
                  std::to_string(CAT_PALM_LINES));
    }
  }
  if (messages.size() != CAT_PALM_MESSAGES) {
    *error = name + ": " + std::to_string(messages.size()) + " messages, expected 62 (00..61)";
    return false;
  }
  text->clear();
  for (size_t n = 0; n < messages.size(); n++) AppendMessage(messages[n], int(n), text);
  const char* eof = "//EOF//";
  text->insert(text->end(), eof, eof + 7);
  return true;
}
