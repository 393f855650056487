/*
 * Joins, pads, trims and replaces characters in texts held as std::string, and moves texts to and
 * from char arrays. Widths count bytes, one to a character. BufferText and CopyToBuffer are the
 * two ends of the fixed-array forms: the text is taken out of the array, changed as a string and
 * copied back, cut to fit.
 */
#include "core/strings.h"

#include <algorithm>
#include <cstring>

void AppendStrings(std::string& buffer, std::string_view s1, std::string_view s2,
                   std::string_view s3, std::string_view s4, std::string_view s5,
                   std::string_view s6, std::string_view s7, std::string_view s8) {
  // The views must not point into buffer, since reserve may move its characters before they are
  // appended.
  buffer.reserve(buffer.size() + s1.size() + s2.size() + s3.size() + s4.size() + s5.size() +
                 s6.size() + s7.size() + s8.size());
  for (std::string_view s : {s1, s2, s3, s4, s5, s6, s7, s8}) buffer.append(s);
}

std::string CharThen(char first, std::string_view rest) {
  std::string text;
  text.reserve(rest.size() + 1);
  text += first;
  text += rest;
  return text;
}

int AppendChar(std::string& text, char c) {
  const int before = static_cast<int>(text.size());
  text.push_back(c);
  return before;
}

// With fill 0, width 5 turns 123 into 00123 and width 2 turns it into 12; a negative width empties
// the text.
void PadLeft(int width, std::string& text, char fill) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() < w)
    text.insert(0, w - text.size(), fill);
  else
    text.resize(w);
}

void PadRight(int width, std::string& text, char fill) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() < w)
    text.append(w - text.size(), fill);
  else
    text.resize(w);
}

std::string WidenLeft(const std::string& text, int width) {
  const int n = static_cast<int>(text.size());
  // Blanks are made only when n < width, so width - n is positive there and a negative width
  // returns the text as it is.
  return n >= width ? text : std::string(width - n, ' ') + text;
}

std::string WidenRight(const std::string& text, int width) {
  const int n = static_cast<int>(text.size());
  return n >= width ? text : text + std::string(width - n, ' ');
}

void AppendTitleLine(std::string& text, char fill, int width, const char* title) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  std::string line;
  if (title) {
    // The line was once built in width + 10 characters: longer titles are
    // cut where that buffer ended.
    std::string_view t(title);
    // With the two blanks around it, the longest title makes a line of w + 9 characters.
    t = t.substr(0, w + 7);
    // Width 20 and a title of 5 give n = 13 / 2 = 6; the line then holds 13 characters and gets 7
    // fills on the right, so an odd fill goes there. For a long title n can be negative, which
    // must not reach append as a size.
    const int n = (width - static_cast<int>(t.size()) - 2) / 2;
    if (n > 0) line.append(static_cast<std::size_t>(n), fill);
    line.push_back(' ');
    line.append(t);
    line.push_back(' ');
    if (line.size() < w) line.append(w - line.size(), fill);
  } else {
    line.assign(w, fill);
  }
  text.append(line);
  text.append("\r\n");
}

void TrimLeadingBlanks(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A text of blanks alone has no first other character and is erased whole.
  text.erase(0, first == std::string::npos ? text.size() : first);
}

void RemoveChar(std::string& text, char c) {
  std::erase(text, c);
}

std::string BlanksToDashes(std::string_view in) {
  std::string out(in);
  std::replace(out.begin(), out.end(), ' ', '-');
  return out;
}

void DashesToChar(std::string& text, char c) {
  std::replace(text.begin(), text.end(), '-', c);
}

std::string LoadVariablePrompt(std::string_view prompt, char letter, int maxChars) {
  std::string out(prompt.substr(0, static_cast<std::size_t>(std::max(maxChars, 0))));
  constexpr std::size_t kLetterAt = 17;  // the x of "current value of x"
  // A prompt cut to 17 characters or fewer has no such index and stays without the letter.
  if (out.size() > kLetterAt) out[kLetterAt] = letter;
  return out;
}

void CopyToBuffer(char* out, std::size_t size, std::string_view text) {
  // Without this return, size - 1 would wrap round to the largest size.
  if (size == 0) return;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string_view BufferText(const char* buf, std::size_t size) {
  // A full array may hold no NUL; the search stops at size and the whole array is the text. The
  // view points into buf and holds only while buf does.
  const void* nul = std::memchr(buf, '\0', size);
  return {buf, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buf) : size};
}
