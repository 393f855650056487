#include "core/textinput.h"

#include <gtest/gtest.h>

#include <string>

#include "common/utf16_bytes.h"

namespace {

// The decoder fed in pieces of every size gives what the whole text gives.
void ExpectInPieces(const std::string& bytes, const std::string& want, bool ok) {
  for (std::size_t piece = 1; piece <= 5; ++piece) {
    InputTextDecoder d;
    std::string out;
    bool fed = true;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      fed = d.Feed(std::string_view(bytes).substr(at, piece), out) && fed;
    fed = d.Finish(out) && fed;
    EXPECT_EQ(fed, ok) << "pieces of " << piece;
    if (ok) {
      EXPECT_EQ(out, want) << "pieces of " << piece;
    }
  }
}

TEST(InputText, Utf16BecomesSingleByteText) {
  struct Case {
    std::string bytes, text;
  } const cases[] = {
      {Utf16Bytes(u"x y\r\n1.5 \u00e9!", true), "x y\r\n1.5 \xe9!"},
      {Utf16Bytes(u"x y\r\n1.5 \u00e9!", false), "x y\r\n1.5 \xe9!"},
      // Windows-1252's own high characters; others, broken pairs and a
      // last odd byte become '?'.
      {Utf16Bytes(u"\u20ac\u2122 \u0416", true), "\x80\x99 ?"},
      {Utf16Bytes(u"a\U0001F600b", true), "a?b"},
      {Utf16Bytes(std::u16string{u'a', 0xD800, u'b', 0xDC00}, false), "a?b?"},
      {Utf16Bytes(u"7", true) + "8", "7?"},
      {"\xFF\xFE", ""},
      // UTF-8 after its mark; a sequence cut short, an overlong form and a
      // character Windows-1252 lacks become '?'.
      {"\xEF\xBB\xBF"
       "1 \xC3\xA9\xE2\x82\xAC",
       "1 \xE9\x80"},
      {"\xEF\xBB\xBF"
       "a\xC3(\xE0\x80\x80"
       "b\xF0\x9F\x98\x80\xC3",
       "a?(?b??"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB", "\xEF\xBB"},
      {"\xEF\xBBx\xC3\xA9", "\xEF\xBBx\xC3\xA9"},
      // No mark: byte for byte, whatever the bytes are.
      {"\xFE\xFE 1\xE9", "\xFE\xFE 1\xE9"},
      {"1", "1"},
  };
  for (const Case& c : cases) {
    std::string text = c.bytes;
    EXPECT_TRUE(DecodeInputText(text));
    EXPECT_EQ(text, c.text);
    ExpectInPieces(c.bytes, c.text, true);
  }
}

TEST(InputText, ANulBeforeTheEndIsRefusedAndNulsAtTheEndDropped) {
  for (const std::string& bytes : {std::string("1 2\n3\0 4\n", 9), std::string("\0\0x", 3),
                                   Utf16Bytes(std::u16string(u"1 2\n\0 4", 7), true),
                                   Utf16Bytes(std::u16string(u"\0\0?", 3), false),
                                   Utf16Bytes(std::u16string(u"1\0", 2), true) + "7",
                                   std::string("\xEF\xBB\xBF"
                                               "1\0 2",
                                               7)}) {
    std::string text = bytes;
    EXPECT_FALSE(DecodeInputText(text));
    ExpectInPieces(bytes, "", false);
  }
  // As the program's text windows end their files, and padding after.
  const struct {
    std::string bytes, text;
  } ends[] = {
      {std::string("1 2\r\n\0", 6), "1 2\r\n"},
      {std::string("1 2\0\0\0", 6), "1 2"},
      {std::string(1, '\0'), ""},
      {Utf16Bytes(std::u16string(u"\u00e9 2\0\0", 5), false), "\xe9 2"},
      {std::string("\xEF\xBB\xBF"
                   "\xC3\xA9\0\0",
                   7),
       "\xe9"},
  };
  for (const auto& c : ends) {
    std::string text = c.bytes;
    EXPECT_TRUE(DecodeInputText(text));
    EXPECT_EQ(text, c.text);
    ExpectInPieces(c.bytes, c.text, true);
  }
}

TEST(InputText, ClipboardTextIsOnlyCheckedForNul) {
  const std::string marked = std::string("\xFF\xFE") + "1 2";
  std::string text = marked;
  EXPECT_TRUE(DecodeInputText(text, TextOrigin::kClipboard));
  EXPECT_EQ(text, marked);
  text.assign("1\0 2", 4);
  EXPECT_FALSE(DecodeInputText(text, TextOrigin::kClipboard));
}

}  // namespace
