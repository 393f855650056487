/*
 * Joins string-table texts into the About box's text and caption.
 */
#include "shellcore/about_text.h"

namespace {
constexpr const char* kCrLf = "\r\n";
}

std::string AboutText(const StringLookup& text) {
  std::string s = kCrLf;
  s += text(300);
  s += kCrLf;
  s += text(1440) + " 7 " + text(1448) + " 2012";
  s += kCrLf;
  s += kCrLf;
  for (int id = 301; id <= 308; ++id) {
    s += text(id);
    s += kCrLf;
    if (id == 303 || id == 307) s += kCrLf;
  }
  s += kCrLf;
  s += text(309);
  // Keeps room for the NUL: at most 1999 characters stay, and a longer text loses its end.
  if (s.size() > kAboutTextSize - 1) s.resize(kAboutTextSize - 1);
  return s;
}

std::string AboutCaption(const StringLookup& text, int version) {
  return text(298) + " [v 1." + std::to_string(version) + "]";
}
