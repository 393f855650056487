/*
 * Stores and reads texts with their length in front; the length counts the closing NUL, so "abc"
 * is stored with length 4 and takes six bytes.
 */
#include "settings/lpstring.h"

#include <cstdint>

bool WriteLpString(ByteWriter& w, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.size() > kMaxLpStringChars) return false;
  w.I16(static_cast<std::int16_t>(text.size() + 1));
  w.Bytes(text.data(), text.size());
  w.U8(0);
  return true;
}

bool ReadLpString(ByteReader& r, std::string& out, std::size_t maxChars) {
  out.clear();
  const std::int16_t length = r.I16();
  // Testing for a length below 1 first keeps a negative one from turning into a huge unsigned
  // size.
  if (r.Failed() || length < 1 || static_cast<std::size_t>(length) > r.Remaining()) return false;
  std::string raw(static_cast<std::size_t>(length), '\0');
  r.Bytes(raw.data(), raw.size());
  raw.resize(std::min(raw.find('\0'), maxChars));
  out = std::move(raw);
  return true;
}
