/*
 * Joins the arguments into one text, holds it in a single process-wide string until taken, and
 * packs or unpacks it as a length-prefixed message.
 */
#include "core/cmdline.h"

#include <algorithm>
#include <cstdint>

namespace {
std::string pending;
}  // namespace

std::string JoinArgs(int argc, const char* const* argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    // The blank goes by position, so a null or empty argument still leaves its blank.
    if (i > 1) out.push_back(' ');
    if (argv[i]) out.append(argv[i]);
  }
  return out;
}

void SetPendingCommandLine(std::string_view text) {
  pending.assign(text);
}

const std::string& PendingCommandLine() {
  return pending;
}

std::string TakePendingCommandLine() {
  std::string s;
  s.swap(pending);
  return s;
}

std::string EncodeHandOver(std::string_view text) {
  const std::string_view sent = text.substr(0, kHandOverMaxTextBytes);
  std::string out;
  // The header keeps the uncut length: 3000 bytes of text send B8 0B 00 00, then only 2048 bytes.
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out.append(sent);
  return out;
}

bool DecodeHandOver(std::string_view bytes, std::string* text) {
  if (bytes.size() < 4) return false;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  // The same cap as in EncodeHandOver; without it a header of 3000 would wait for bytes never
  // sent.
  const std::size_t want = std::min<std::size_t>(n, kHandOverMaxTextBytes);
  if (bytes.size() < 4 + want) return false;
  text->assign(bytes.substr(4, want));
  return true;
}
