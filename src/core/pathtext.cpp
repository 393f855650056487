#include "core/pathtext.h"

#include <algorithm>

#include "core/codepage.h"

namespace {

// Whether a character travels behind the marker: the code page lacks it, or
// it is the marker's own byte value. Every other character has exactly one
// byte, so each name has exactly one system path.
bool Carried(char32_t u) {
  return u == kPathMarker || (UnicodeToCp1252(u) == '?' && u != '?');
}

}  // namespace

char32_t CarriedChar(std::string_view path, std::size_t i, std::size_t& length) {
  length = 0;
  if (i >= path.size() || static_cast<unsigned char>(path[i]) != kPathMarker) return 0;
  std::size_t n = 0;
  const char32_t u = Utf8CharAt(path, i + 1, n);
  if (n == 0 || !Carried(u)) return 0;
  length = n + 1;
  return u;
}

std::string PathFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t n = 0;
    const char32_t u = Utf8CharAt(utf8, i, n);
    if (n == 0) {
      // 0xFF is no UTF-8 byte at all: the marker's own bytes (0x81 is a
      // continuation byte) can never join a damaged one into a character.
      out += static_cast<char>(kPathMarker);
      out += '\xFF';
      ++i;
      continue;
    }
    if (Carried(u)) {
      out += static_cast<char>(kPathMarker);
      out.append(utf8.substr(i, n));
    } else {
      out += static_cast<char>(UnicodeToCp1252(u));
    }
    i += n;
  }
  return out;
}

bool PathToUtf8(std::string_view path, std::string& utf8) {
  std::string out;
  out.reserve(path.size());
  std::size_t chars = 0;
  for (std::size_t i = 0; i < path.size(); ++chars) {
    if (chars >= kMaxPathChars) return false;
    if (static_cast<unsigned char>(path[i]) == kPathMarker) {
      std::size_t n = 0;
      if (CarriedChar(path, i, n) == 0) return false;
      out.append(path.substr(i + 1, n - 1));
      i += n;
    } else {
      out += Cp1252ToUtf8(path.substr(i, 1));
      ++i;
    }
  }
  utf8 = std::move(out);
  return true;
}

bool IsHeldPath(std::string_view path) {
  std::string native;
  return PathToUtf8(path, native);
}

bool HoldsForeignChars(std::string_view path) {
  return path.find(static_cast<char>(kPathMarker)) != std::string_view::npos;
}

std::string PathAsText(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    if (static_cast<unsigned char>(path[i]) != kPathMarker) {
      out += path[i++];
      continue;
    }
    std::size_t n = 0;
    CarriedChar(path, i, n);
    out += '?';
    // A damaged marker stands for the one byte after it.
    i += n ? n : std::min<std::size_t>(2, path.size() - i);
  }
  return out;
}

std::string PathForField(std::string_view path, std::size_t capacity) {
  if (HoldsForeignChars(path) || path.size() >= capacity) return {};
  return std::string(path);
}
