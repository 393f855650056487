#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/codec.h"

// The length-prefixed string of data and settings files: a signed int16
// L = characters + 1, then the characters and one NUL.

// The longest text the int16 length can carry.
inline constexpr std::size_t kMaxLpStringChars = 32766;

// Writes text (up to its first NUL). A text longer than kMaxLpStringChars is
// refused: nothing is written and the result is false, so a file never holds
// a cut text.
bool WriteLpString(ByteWriter& w, std::string_view text);
// Reads one string; a text longer than maxChars is cut to maxChars (all its
// bytes are consumed). False, with out empty, when the length is below 1 or
// runs past the end of the input (a damaged file).
bool ReadLpString(ByteReader& r, std::string& out, std::size_t maxChars = kMaxLpStringChars);
