/*
 * Pins down how the text helpers pad, cut, append and replace, first on growing strings and then
 * on fixed char arrays, where the text must fit with its closing NUL. It goes on to joined
 * arguments, the pending command line and its hand-over, and the parts of a path. Tables hold the
 * inputs at the edges, such as empty texts and negative widths.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cmdline.h"
#include "core/filenames.h"
#include "core/pathtext.h"

// Both functions keep the first characters when a text is too long, so "123" at width 2 becomes
// "12" even for PadLeft; a negative width acts as 0.
TEST(Strings, PadLeftAndPadRightFillOrCut) {
  struct Case {
    const char* text;
    int width;
    const char* left;
    const char* right;
  } cases[] = {
      {"7", 2, "07", "70"},  {"123", 2, "12", "12"}, {"", 3, "000", "000"},
      {"ab", 2, "ab", "ab"}, {"abc", 0, "", ""},     {"abc", -4, "", ""},
  };
  for (const Case& c : cases) {
    std::string l = c.text, r = c.text;
    PadLeft(c.width, l, '0');
    PadRight(c.width, r, '0');
    EXPECT_EQ(l, c.left) << c.text << " " << c.width;
    EXPECT_EQ(r, c.right) << c.text << " " << c.width;
  }
}

// At width 20 the title and its two blanks take 5 places; of the 15 left, 7 go before and the odd
// one makes 8 after.
TEST(Strings, TitleLineCentresTheTitle) {
  struct Case {
    int width;
    const char* title;
    std::string line;
  } cases[] = {
      {20, "abc", "------- abc --------"},
      {20, nullptr, std::string(20, '-')},
      {10, "exactly8", " exactly8 "},
      {5, "longer title", " longer title "},   // longer than width - 2: no fill at all
      {2, "abcdefghijklmnop", " abcdefghi "},  // cut at width + 7 characters
      {0, nullptr, ""},
  };
  for (const Case& c : cases) {
    std::string text = "x";
    AppendTitleLine(text, '-', c.width, c.title);
    EXPECT_EQ(text, "x" + c.line + "\r\n") << c.width;
  }
}

TEST(Strings, SmallEditsOfTexts) {
  std::string s = "report";
  // The result is the length before the append, which is the index of the new character.
  EXPECT_EQ(AppendChar(s, ':'), 6);
  AppendStrings(s, " ", "n = ", "12", "", "", "", "", ";");
  EXPECT_EQ(s, "report: n = 12;");

  std::string t = "   a b ";
  TrimLeadingBlanks(t);
  EXPECT_EQ(t, "a b ");
  std::string tab = "\t x";
  TrimLeadingBlanks(tab);  // only blanks are leading blanks
  EXPECT_EQ(tab, "\t x");
  std::string blanks = "   ";
  TrimLeadingBlanks(blanks);
  EXPECT_EQ(blanks, "");

  std::string r = "1,234,567";
  RemoveChar(r, ',');
  EXPECT_EQ(r, "1234567");
  EXPECT_EQ(BlanksToDashes("two words here"), "two-words-here");
  std::string m = "-3 - -4";
  DashesToChar(m, '\x96');
  EXPECT_EQ(m,
            "\x96"
            "3 \x96 \x96"
            "4");
}

TEST(Strings, VariablePromptTakesTheLetter) {
  const std::string prompt = "current value of x";
  EXPECT_EQ(LoadVariablePrompt(prompt, 'b', 40), "current value of b");
  // The prompt has 18 characters, so a limit of 17 cuts off the letter just put in.
  EXPECT_EQ(LoadVariablePrompt(prompt, 'b', 17), "current value of ");
  EXPECT_EQ(LoadVariablePrompt("short", 'b', 40), "short");
}

TEST(Strings, FixedArrayFormsCutAtTheirSize) {
  char buf[8] = "abc";
  // Eight bytes hold seven characters and the NUL, so only "defg" of the first piece fits and the
  // second adds nothing.
  AppendStrings(buf, "defgh", "ijk");
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(AppendChar(buf, 'z'), 7);
  EXPECT_STREQ(buf, "abcdefg");
  char pad[4] = "7";
  // Nine blanks and the 7 are cut to the three characters that fit, which loses the digit.
  PadLeft(10, pad, ' ');
  EXPECT_STREQ(pad, "   ");
  char tiny[1] = {'q'};  // no NUL at all: read as its whole size, written empty
  CopyToBuffer(tiny, "anything");
  EXPECT_EQ(tiny[0], '\0');
}

TEST(Strings, JoinArgsJoinsWithBlanksAndNeverCuts) {
  const char* none[] = {"morvanta"};
  EXPECT_EQ(JoinArgs(1, none), "");
  const char* path[] = {"morvanta", "/home/ann/My", "data/heights.fma"};
  EXPECT_EQ(JoinArgs(3, path), "/home/ann/My data/heights.fma");
  const std::string a(200, 'a'), b(200, 'b');
  const char* longArgs[] = {"morvanta", a.c_str(), b.c_str(), "c"};
  const std::string joined = JoinArgs(4, longArgs);
  EXPECT_EQ(joined, a + " " + b + " c");

  SetPendingCommandLine(std::string(300, 'p'));
  EXPECT_EQ(PendingCommandLine().size(), 300u);
  // Taking the pending text also empties it, so it can be used once.
  EXPECT_EQ(TakePendingCommandLine().size(), 300u);
  EXPECT_EQ(PendingCommandLine(), "");
  // A hand-over carries a long path whole; a text past its capacity
  // arrives as its first bytes, too long for any path.
  std::string text;
  ASSERT_TRUE(DecodeHandOver(EncodeHandOver(std::string(300, 'p')), &text));
  EXPECT_EQ(text, std::string(300, 'p'));
  const std::string huge = EncodeHandOver(std::string(5000, 'h'));
  EXPECT_EQ(huge.size(), kHandOverMaxBytes);
  EXPECT_FALSE(DecodeHandOver(huge.substr(0, 100), &text));
  ASSERT_TRUE(DecodeHandOver(huge, &text));
  EXPECT_EQ(text.size(), kHandOverMaxTextBytes);
  EXPECT_FALSE(IsHeldPath(text));
}

// Only the last extension goes from the stem, a leading dot starts no extension, and dots in
// folder names do not count.
TEST(FileNames, NamePartTakesEitherSeparator) {
  struct Case {
    const char* path;
    const char* name;
    const char* stem;
  } cases[] = {
      {"C:\\data\\heights.fma", "heights.fma", "heights"},
      {"/home/ann/data/heights.fma", "heights.fma", "heights"},
      {"D:mixed/dir\\name.tar.gz", "name.tar.gz", "name.tar"},
      {"plain", "plain", "plain"},
      {"dir.v2/noext", "noext", "noext"},
      {"/home/ann/.profile", ".profile", ".profile"},
      {"folder/", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNamePart(c.path, false), c.name) << c.path;
    EXPECT_EQ(FileNamePart(c.path, true), c.stem) << c.path;
  }
  std::string dir = "/tmp/x";
  // A path ending in either separator stays as it is; an empty one does too, since a lone slash
  // would name the root folder.
  AddBackslash(dir);
  EXPECT_EQ(dir, "/tmp/x/");
  AddBackslash(dir);
  EXPECT_EQ(dir, "/tmp/x/");
  std::string win = "C:\\WINDOWS\\";
  AddBackslash(win);
  EXPECT_EQ(win, "C:\\WINDOWS\\");
  std::string empty;
  AddBackslash(empty);
  EXPECT_EQ(empty, "");
}

TEST(FileNames, FileLengthKeepsThePosition) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("0123456789", f);
  // The position is moved off both the start and the end, so a FileLength that failed to restore
  // it would show.
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(FileLength(f), 10);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
  EXPECT_EQ(FileLength(static_cast<std::FILE*>(nullptr)), -1);
}
