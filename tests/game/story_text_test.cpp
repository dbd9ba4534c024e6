// SPDX-License-Identifier: GPL-3.0-or-later
// The story subtitles' source: line counts, lengths and the font's characters.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Splits each subtitle line into section, start, end and text, then checks the order of the times,
// the length and the characters. Blank lines and those starting with # are skipped and not
// counted.
TEST(StoryText, SubtitlesFitTheSmallFont) {
  std::ifstream in(QUIB_SOURCE_DIR "/assets/text/story.txt");
  ASSERT_TRUE(in) << "assets/text/story.txt";
  std::string line;
  int intro = 0, ending = 0;
  long lastStart = -1;
  std::string lastSection;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string section;
    long start = 0, end = 0;
    ASSERT_TRUE(fields >> section >> start >> end) << line;
    std::string text;
    std::getline(fields, text);
    ASSERT_FALSE(text.empty()) << line;
    // The text still begins with the blank after the end time; only that one character goes.
    text.erase(0, 1);
    ASSERT_TRUE(section == "intro" || section == "ending") << line;
    (section == "intro" ? intro : ending)++;
    // Times begin again with each section, and -1 lets its first line start at 0.
    if (section != lastSection) lastStart = -1;
    EXPECT_GT(start, lastStart) << line;
    EXPECT_LT(start, end) << line;
    lastStart = start;
    lastSection = section;
    EXPECT_LE(text.size(), 39u) << line;
    for (char c : text) EXPECT_TRUE(c == ' ' || (c >= '0' && c <= 'Z')) << line << " '" << c << "'";
  }
  EXPECT_EQ(intro, 19);
  EXPECT_EQ(ending, 15);
}
