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

bool CarriedRawByte(std::string_view path, std::size_t i, unsigned char& byte) {
  if (i + 2 >= path.size() || static_cast<unsigned char>(path[i]) != kPathMarker ||
      static_cast<unsigned char>(path[i + 1]) != kRawByteMark)
    return false;
  byte = static_cast<unsigned char>(path[i + 2]);
  return byte >= 0x80;
}

std::string PathFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t n = 0;
    const char32_t u = Utf8CharAt(utf8, i, n);
    if (n == 0) {
      // A byte that starts no character (never ASCII) is kept as it is, so
      // that the name still names its own file.
      out += static_cast<char>(kPathMarker);
      out += static_cast<char>(kRawByteMark);
      out += utf8[i];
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
  bool raw = false;
  for (std::size_t i = 0; i < path.size(); ++chars) {
    if (chars >= kMaxPathChars) return false;
    if (static_cast<unsigned char>(path[i]) == kPathMarker) {
      std::size_t n = 0;
      unsigned char byte = 0;
      if (CarriedRawByte(path, i, byte)) {
        out += static_cast<char>(byte);
        raw = true;
        i += 3;
        continue;
      }
      if (CarriedChar(path, i, n) == 0) return false;
      out.append(path.substr(i + 1, n - 1));
      i += n;
    } else {
      out += Cp1252ToUtf8(path.substr(i, 1));
      ++i;
    }
  }
  // Raw bytes put together by hand (a folder's and a name's) may make a
  // character, and so another file's name: only the one path each name
  // has is taken.
  if (raw && PathFromUtf8(out) != path) return false;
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

bool HoldsRawBytes(std::string_view path) {
  unsigned char byte = 0;
  for (std::size_t i = path.find(static_cast<char>(kPathMarker)); i != std::string_view::npos;
       i = path.find(static_cast<char>(kPathMarker), i + 1))
    if (CarriedRawByte(path, i, byte)) return true;
  return false;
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
    unsigned char byte = 0;
    if (CarriedRawByte(path, i, byte))
      n = 3;
    else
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
