#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text building for captions, reports and tables. Texts are single-byte
// Windows-1252. The std::string forms are the ones to use; the forms on
// fixed char arrays exist for fields whose size a file or a record fixes,
// and cut at the array's size instead of overflowing it.

// Appends s1 .. s8 in order.
void AppendStrings(std::string& buffer, std::string_view s1, std::string_view s2 = {},
                   std::string_view s3 = {}, std::string_view s4 = {}, std::string_view s5 = {},
                   std::string_view s6 = {}, std::string_view s7 = {}, std::string_view s8 = {});
// first followed by rest. Written as "x" + text, g++ 12 warns falsely
// (-Wrestrict) at -O2 inside the library; this builds the text in place.
std::string CharThen(char first, std::string_view rest);
// Appends c; returns the length before.
int AppendChar(std::string& text, char c);
// Shorter than width: fill characters in front up to width; otherwise the
// text is cut to its first width characters.
void PadLeft(int width, std::string& text, char fill);
// Shorter than width: fill characters appended up to width; otherwise cut.
void PadRight(int width, std::string& text, char fill);
// Blanks in front of (WidenLeft) or after (WidenRight) text up to width; a
// longer text is kept whole, so no digit of a count is lost to a column.
std::string WidenLeft(const std::string& text, int width);
std::string WidenRight(const std::string& text, int width);
// Appends a line of width characters and CR LF: fill characters, and with a
// title "fff title ffff" with the title centred (a title too long for the
// line gets no fill; one longer than width + 7 characters is cut there).
void AppendTitleLine(std::string& text, char fill, int width, const char* title);
// Removes leading blanks (character 32 only).
void TrimLeadingBlanks(std::string& text);
void RemoveChar(std::string& text, char c);
// in with every blank replaced by '-'.
std::string BlanksToDashes(std::string_view in);
// Replaces every '-' by c (the longer minus sign of text windows and
// drawings).
void DashesToChar(std::string& text, char c);
// The prompt "current value of x" (string 86, loaded by the caller) cut to
// maxChars characters, with the character at index 17 (the x) replaced by
// letter.
std::string LoadVariablePrompt(std::string_view prompt, char letter, int maxChars);

// Copies text into a char array, cut so that the NUL fits.
void CopyToBuffer(char* out, std::size_t size, std::string_view text);
template <std::size_t N>
void CopyToBuffer(char (&out)[N], std::string_view text) {
  CopyToBuffer(out, N, text);
}
// The text of a char array up to its first NUL (or the whole array).
std::string_view BufferText(const char* buf, std::size_t size);

// Fixed-array forms: work on the text held in the array, cut at its size.
template <std::size_t N, class... S>
void AppendStrings(char (&buffer)[N], const S&... s) {
  std::string t(BufferText(buffer, N));
  AppendStrings(t, s...);
  CopyToBuffer(buffer, t);
}
template <std::size_t N>
int AppendChar(char (&text)[N], char c) {
  std::string t(BufferText(text, N));
  const int before = AppendChar(t, c);
  CopyToBuffer(text, t);
  return before;
}
template <std::size_t N>
void PadLeft(int width, char (&text)[N], char fill) {
  std::string t(BufferText(text, N));
  PadLeft(width, t, fill);
  CopyToBuffer(text, t);
}
template <std::size_t N>
void PadRight(int width, char (&text)[N], char fill) {
  std::string t(BufferText(text, N));
  PadRight(width, t, fill);
  CopyToBuffer(text, t);
}
