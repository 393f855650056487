// The screen-free part of the text windows: cutting, searching, positions,
// minus-sign codes and page breaking.
#include <algorithm>
#include <charconv>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "core/textinput.h"
#include "framework/textwin.h"
#include "platform/clipboard.h"

// The NUL is found before the limit is applied, so only text that counts is measured. With limit
// 3, "ab\r\n" is cut to "ab\r" and then to "ab", one shorter than the limit.
std::string CutWindowText(std::string_view text, std::size_t limit) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.size() > limit) {
    text = text.substr(0, limit);
    // Half a line end would come back as a whole one from the control.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  return std::string(text);
}

namespace {

// Windows-1252 lower case: ASCII letters and the accented capitals.
unsigned char Lower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // 0xD7 is the multiplication sign amid the capitals and has no lower case. 0xDF, the sharp s,
  // lies just past the range because it is already a small letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  // These three capitals sit outside the accented block, with their small letters 16 higher: 0x8A
  // becomes 0x9A.
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower1252(static_cast<unsigned char>(a[i])) != Lower1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

long FindInText(std::string_view text, std::string_view needle, std::size_t start, bool restart,
                bool matchCase) {
  // An empty needle would match at every position, so it counts as not found.
  if (needle.empty()) return -1;
  const std::size_t n = needle.size();
  // The candidate may end exactly at the end of the text.
  for (std::size_t s = restart ? start : start + 1; s + n <= text.size(); ++s) {
    // Without restart the match at start itself is skipped, so passing the last match's position
    // moves on by one. "aa" in "aaa" from 0 then gives 1, an overlapping match.
    const std::string_view here = text.substr(s, n);
    if (matchCase ? here == needle : EqualNoCase(here, needle)) return static_cast<long>(s);
  }
  return -1;
}

int ParseMinusCode(std::string_view typed) {
  while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.remove_prefix(1);
  while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.remove_suffix(1);
  // At most nine characters remain, so any number typed here fits an int.
  if (typed.empty() || typed.size() > 9) return -1;
  int value = 0;
  const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  // The end check refuses trailing characters: "45x" stops at the x. A leading plus sign fails
  // too, because from_chars does not take one.
  if (ec != std::errc() || end != typed.data() + typed.size()) return -1;
  return value >= 2 && value <= 255 ? value : -1;
}

// Subtracts one for each CR LF whose CR lies before pos. In "a\r\nb" position 3 becomes 2, and
// position 2, between CR and LF, becomes 1, the start of the line end.
std::size_t BufferToControlPos(std::string_view buffer, std::size_t pos) {
  pos = std::min(pos, buffer.size());
  std::size_t out = pos;
  for (std::size_t i = 0; i < pos; ++i)
    if (buffer[i] == '\r' && i + 1 < buffer.size() && buffer[i + 1] == '\n') --out;
  return out;
}

// Steps over a CR LF as one count, so position 2 in "a\r\nb" gives 3. A position past the end
// gives the buffer's size.
std::size_t ControlToBufferPos(std::string_view buffer, std::size_t pos) {
  std::size_t i = 0;
  for (std::size_t counted = 0; i < buffer.size() && counted < pos; ++i, ++counted)
    if (buffer[i] == '\r' && i + 1 < buffer.size() && buffer[i + 1] == '\n') ++i;
  return i;
}

int TextLinesPerPage(int dpiY, Real topMargin, int paperWidthMm, int lineHeight) {
  if (lineHeight <= 0) return 1;
  // The factor turns millimetres into inches: 210 mm is about 8.3 and takes 10 inches, 279 mm is
  // about 11 and takes 7.5. With 300 dpi, a margin of 1 and line height 50, the narrower paper
  // holds 2700 / 50 = 54 lines.
  const Real usable = (paperWidthMm * 0.03937007874015748L > 9 ? 7.5L : 10.0L) - topMargin;
  return std::max(1, RoundToInt(dpiY * usable) / lineHeight);
}

TextPage NextTextPage(std::string_view text, std::size_t& pos, int linesPerPage,
                      std::size_t maxChars) {
  TextPage page;
  std::string line;
  while (static_cast<int>(page.lines.size()) < linesPerPage) {
    if (pos >= text.size()) {
      // A text ending in a line end has no empty last line.
      if (!line.empty() || page.lines.empty()) page.lines.push_back(line);
      break;
    }
    const char c = text[pos++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      page.lines.push_back(line);
      line.clear();
    } else if (c == '\f') {
      page.lines.push_back(line);
      break;
    } else {
      line += c;
      // Breaks a full line only when more text follows on it. With maxChars 4, "abcd\r\nef" gives
      // "abcd" and "ef", with no empty line between them.
      if (maxChars > 0 && line.size() >= maxChars && pos < text.size() && text[pos] != '\r' &&
          text[pos] != '\n' && text[pos] != '\f') {
        page.lines.push_back(line);
        line.clear();
      }
    }
  }
  return page;
}

std::vector<TextPage> PaginateText(std::string_view text, int linesPerPage, std::size_t maxChars) {
  std::vector<TextPage> pages;
  std::size_t pos = 0;
  // The minimum of one line keeps this loop moving: asked for zero lines, NextTextPage would
  // return without advancing pos. An empty text gives no pages.
  while (pos < text.size())
    pages.push_back(NextTextPage(text, pos, std::max(1, linesPerPage), maxChars));
  return pages;
}

bool ClipboardHasText() {
  return ui::ClipboardHasText();
}

void CopyTextToClipboard(ui::Window* owner, std::string_view text) {
  (void)owner;
  ui::SetClipboardText(text);
}

int PasteTextFromClipboard(ui::Window* owner, std::string& out) {
  (void)owner;
  std::optional<std::string> text = ui::GetClipboardText();
  if (!text) return 3;
  // A NUL would cut the text short wherever it goes: refused.
  if (!DecodeInputText(*text, TextOrigin::kClipboard)) return msg::CannotUnderstand;
  // Written only on success, so a refused paste leaves the caller's string as it was.
  out = std::move(*text);
  return 0;
}
