// SPDX-License-Identifier: GPL-3.0-or-later
// storygen: the story scenes' subtitle lines from assets/text/story.txt, as
// C++ tables the front end compiles in.
//   storygen STORY.txt OUT.inc
// Each line of the source is "SECTION START END TEXT" (SECTION intro or
// ending; '#' starts a comment); a wrong line stops the build with its number.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum : size_t { LINE_CHARS = 39 };  // what the subtitle bar holds

bool Drawable(const std::string& text) {
  for (char c : text) {
    if (c != ' ' && (c < '0' || c > 'Z')) return false;
  }
  return true;
}

struct Section {
  const char* name;
  const char* table;
  std::string rows;
  long lastStart = -1;
};

int Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "storygen: %s: %s\n", where.c_str(), what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage", "storygen STORY.txt OUT.inc");
  std::ifstream in(argv[1]);
  if (!in) return Fail(argv[1], "cannot be read");
  Section sections[] = {{"intro", "kIntroLines", "", -1}, {"ending", "kEndingLines", "", -1}};
  std::string line;
  for (int number = 1; std::getline(in, line); number++) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = std::string(argv[1]) + ":" + std::to_string(number);
    std::istringstream fields(line);
    std::string name, text;
    long start = 0, end = 0;
    if (!(fields >> name >> start >> end) || fields.get() != ' ') return Fail(where, "not 'SECTION START END TEXT'");
    std::getline(fields, text);
    Section* section = nullptr;
    for (Section& s : sections) {
      if (name == s.name) section = &s;
    }
    if (section == nullptr) return Fail(where, "section '" + name + "', expected intro or ending");
    if (start <= section->lastStart || end <= start || end > 32767) return Fail(where, "times out of order");
    if (text.empty() || text.size() > LINE_CHARS) return Fail(where, "text of 1 to 39 characters expected");
    if (!Drawable(text)) return Fail(where, "a character the small font does not have");
    section->lastStart = start;
    section->rows += "    {" + std::to_string(start) + ", " + std::to_string(end) + ", \"" + text + "\"},\n";
  }
  std::string out = "// Made by storygen from the story text; edit the text, not this file.\n";
  for (const Section& s : sections) {
    if (s.rows.empty()) return Fail(argv[1], std::string("no ") + s.name + " lines");
    out += std::string("constexpr StoryLine ") + s.table + "[] = {\n" + s.rows + "};\n";
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) return Fail(argv[2], "cannot be written");
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written ? 0 : Fail(argv[2], "cannot be written");
}
