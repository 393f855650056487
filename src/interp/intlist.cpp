/*
 * Extracts integers from chunked text and turns 64-bit integers back into decimal. The four typed
 * parsers share one template, which walks the text token by token and edits it only on a
 * successful return, so a failed call can leave it intact. FormatInt64 handles the sign itself and
 * leaves the digits to FormatUInt64.
 */
#include "interp/intlist.h"

#include <limits>

#include "core/strings.h"

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Parses with the given range; magnitudes are gathered in an unsigned
// 64-bit value with an overflow check, so no digit run can wrap.
template <class T>
int ParseList(std::vector<T>* out, std::string& text) {
  constexpr bool kSigned = std::numeric_limits<T>::is_signed;
  const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
  // Two's complement reaches one further below zero: for int32_t, 2147483648 passes with a minus
  // sign but not without.
  const uint64_t maxNegative = kSigned ? maxPositive + 1 : 0;
  auto starts = [](char c) { return IsDigit(c) || (kSigned && c == '-'); };
  const size_t kept = out ? out->size() : 0;
  int taken = 0;
  size_t i = 0;
  const size_t n = text.size();
  for (;;) {
    while (i < n && !starts(text[i])) ++i;
    if (i >= n) {
      text.clear();
      return taken;
    }
    size_t end = i;
    while (end < n && starts(text[end])) ++end;
    // With "7 12" the 7 is taken and "12" stays, since the next chunk may begin with more digits.
    if (end >= n) {
      text.erase(0, i);  // unfinished: it may go on in the next chunk
      return taken;
    }
    size_t k = i;
    bool negative = false;
    if (kSigned && text[k] == '-') negative = true, ++k;
    bool hasDigit = false;
    // A run of bare '-' is skipped without being counted.
    for (size_t t = i; t < end; ++t) hasDigit = hasDigit || IsDigit(text[t]);
    if (hasDigit) {
      uint64_t magnitude = 0;
      bool overflow = false;
      for (; k < end && IsDigit(text[k]); ++k) {
        const unsigned d = static_cast<unsigned>(text[k] - '0');
        // Tested before multiplying: after 1844674407370955161 a final 5 still fits in 64 bits, a
        // 6 does not.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10) overflow = true;
        if (!overflow) magnitude = magnitude * 10 + d;
      }
      if (overflow || magnitude > (negative ? maxNegative : maxPositive)) {
        // Drops only this call's values; those the caller already had stay.
        if (out) out->resize(kept);
        return -1;
      }
      if (out) {
        T value;
        // The minimum is chosen directly because its magnitude has no positive int64_t form to
        // negate when T is 64 bits wide.
        if (negative)
          value = magnitude == maxNegative ? std::numeric_limits<T>::min()
                                           : static_cast<T>(-static_cast<int64_t>(magnitude));
        else
          value = static_cast<T>(magnitude);
        out->push_back(value);
      }
      ++taken;
    }
    i = end;
  }
}
}  // namespace

int ParseInt32List(std::vector<int32_t>* out, std::string& text) {
  return ParseList(out, text);
}
int ParseUInt32List(std::vector<uint32_t>* out, std::string& text) {
  return ParseList(out, text);
}
int ParseInt64List(std::vector<int64_t>* out, std::string& text) {
  return ParseList(out, text);
}
int ParseUInt64List(std::vector<uint64_t>* out, std::string& text) {
  return ParseList(out, text);
}

std::string FormatUInt64(uint64_t value) {
  char buf[24];
  int pos = 24;
  // Digits come out lowest first, so the buffer fills from its end; testing afterwards lets zero
  // yield "0".
  do {
    buf[--pos] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return std::string(buf + pos, buf + 24);
}

std::string FormatInt64(int64_t value) {
  // Negating this value would overflow, so it is answered before the negation below.
  if (value == std::numeric_limits<int64_t>::min()) return "-9223372036854775808";
  if (value < 0) return CharThen('-', FormatUInt64(static_cast<uint64_t>(-value)));
  return FormatUInt64(static_cast<uint64_t>(value));
}
