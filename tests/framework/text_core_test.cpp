// The screen-free helpers of the text windows: search, cutting, positions,
// minus-sign codes and page breaking. Expected values are worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "framework/textwin.h"

namespace {

TEST(TextCore, FindInText) {
  struct Case {
    const char* text;
    const char* needle;
    std::size_t start;
    bool restart;
    bool matchCase;
    long expected;
  };
  const Case cases[] = {
      {"abc", "abc", 0, true, false, 0},              // the whole text: ends at its last character
      {"xx abc", "abc", 0, true, false, 3},           // a match ending the text
      {"xx abc", "abc", 3, true, false, 3},           // caret right on it, restarted
      {"xx abc", "abc", 3, false, false, -1},         // Next never finds the same match again
      {"abc abc", "abc", 0, false, false, 4},         // Next: the following occurrence
      {"abc abc", "abc", 0, true, false, 0},          // after a failed search: from the top
      {"xx ABC", "abc", 0, true, false, 3},           // not case-sensitive
      {"xx ABC", "abc", 0, true, true, -1},           // case-sensitive (help lookups)
      {"\xC9t\xE9", "\xE9T\xC9", 0, true, false, 0},  // accented letters fold too
      {"ab", "abc", 0, true, false, -1},              // longer than the text
      {"abc", "", 0, true, false, -1},                // empty needle
      {"", "a", 0, true, false, -1},                  // empty text
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindInText(c.text, c.needle, c.start, c.restart, c.matchCase), c.expected)
        << c.text << " / " << c.needle << " from " << c.start;
}

TEST(TextCore, CutWindowText) {
  EXPECT_EQ(CutWindowText(std::string(70000, 'a'), kTextWinChars).size(), 64000u);
  EXPECT_EQ(CutWindowText(std::string("ab\0cd", 5), kTextWinChars), "ab");
  // A CR LF pair is never split at the limit.
  EXPECT_EQ(CutWindowText("abc\r\nd", 4), "abc");
  EXPECT_EQ(CutWindowText("abc\r\nd", 5), "abc\r\n");
}

TEST(TextCore, MinusSignCodes) {
  const std::pair<const char*, int> cases[] = {
      {"150", 150}, {"2", 2},    {"255", 255}, {"1", -1}, {"256", -1},         {"0", -1},
      {"-5", -1},   {"abc", -1}, {"15x", -1},  {"", -1},  {"99999999999", -1}, {"1e2", -1},
  };
  for (const auto& [typed, code] : cases) EXPECT_EQ(ParseMinusCode(typed), code) << typed;
}

TEST(TextCore, BufferAndControlPositions) {
  const std::string buffer = "ab\r\ncd\r\n\r\ne";
  // Control text: "ab\ncd\n\ne"
  const std::pair<std::size_t, std::size_t> pairs[] = {{0, 0}, {2, 2},  {4, 3}, {6, 5},
                                                       {8, 6}, {10, 7}, {11, 8}};
  for (const auto& [buf, ctl] : pairs) {
    EXPECT_EQ(BufferToControlPos(buffer, buf), ctl) << buf;
    EXPECT_EQ(ControlToBufferPos(buffer, ctl), buf) << ctl;
  }
}

TEST(TextCore, PagesBreakAtFormFeedsAndFullPages) {
  const auto pages = PaginateText("one\r\ntwo\r\n\fthree\r\nfour\r\nfive", 60);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines, (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(pages[1].lines, (std::vector<std::string>{"three", "four", "five"}));

  std::string text;
  for (int i = 0; i < 7; ++i) text += "line\r\n";
  const auto full = PaginateText(text, 3);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[2].lines.size(), 1u);
  EXPECT_TRUE(PaginateText("", 3).empty());

  // A long line goes on in the next line; a line of exactly maxChars does not.
  const auto wrapped = PaginateText("abcdefg\r\nabcd\r\nxy", 60, 4);
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_EQ(wrapped[0].lines, (std::vector<std::string>{"abcd", "efg", "abcd", "xy"}));
}

TEST(TextCore, LinesPerPage) {
  // 600 dpi, lines of 100 pixels, top margin 1 inch: 6.5 inches on paper
  // 11 inches wide (279 mm), 9 inches on paper 8.5 inches wide (216 mm).
  EXPECT_EQ(TextLinesPerPage(600, 1, 279, 100), 39);
  EXPECT_EQ(TextLinesPerPage(600, 1, 216, 100), 54);
  EXPECT_EQ(TextLinesPerPage(600, 0.25L, 216, 100), 58);  // 9.75 * 600 / 100 = 58.5
}

}  // namespace
