// The integer lists without the window: reading in chunks, sections,
// search, sort, statistics and writing.
#include "univariate/sortwin_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>

#include "core/memguard.h"
#include "core/msgcodes.h"
#include "core/strings.h"
#include "core/textinput.h"
#include "interp/heapsort.h"
#include "interp/intlist.h"

namespace {

// The overloads let Scan pick the parser by element type. Scan passes a null out when it only
// counts, and takes a negative result as a number out of range.
int Parse(std::vector<std::uint32_t>* out, std::string& t) {
  return ParseUInt32List(out, t);
}
int Parse(std::vector<std::int32_t>* out, std::string& t) {
  return ParseInt32List(out, t);
}
int Parse(std::vector<std::uint64_t>* out, std::string& t) {
  return ParseUInt64List(out, t);
}
int Parse(std::vector<std::int64_t>* out, std::string& t) {
  return ParseInt64List(out, t);
}

template <class T>
std::string Text(T v) {
  if constexpr (std::is_signed_v<T>)
    return FormatInt64(static_cast<std::int64_t>(v));
  else
    return FormatUInt64(static_cast<std::uint64_t>(v));
}

// Builds the digits from the last to the first; the do loop runs once even for 0, so 0 gives "0".
// The values passed here lie far inside the 128-bit range, so the negation cannot overflow.
std::string Text128(__int128 v) {
  if (v < 0) return CharThen('-', Text128(-v));
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

bool IsSignedKind(int kind) {
  return kind == kIntSigned32 || kind == kIntSigned64;
}

// Both passes: chunks appended to the carry text, parsed, the unfinished
// token kept short; after the last chunk a blank ends the last token, so it
// is taken and checked like every other.
template <class T>
ReadOutcome Scan(const ChunkSource& source, const ReadStopPoll& stop, std::vector<T>* out,
                 long capacity, long& count, bool countPass) {
  constexpr bool kSigned = std::is_signed_v<T>;
  std::string carry;
  carry.reserve(kIntListChunk + 200);
  std::vector<char> buf(kIntListChunk);
  std::vector<T> part;
  std::vector<T>* target = out ? &part : nullptr;
  InputTextDecoder decoder;  // a UTF-16 list is read as its characters
  count = 0;
  // Parses the complete numbers in text and leaves the unfinished token there for the next chunk.
  // When counting it adds the parser's result; when reading it stores the parsed part and takes
  // the count from the list itself.
  auto take = [&](std::string& text) -> bool {
    part.clear();
    const int r = Parse(target, text);
    if (r < 0) return false;
    if (out) {
      // With capacity 10, 8 items stored and 5 parsed, 2 are added and 3 dropped. Scanning goes on
      // after that, so later numbers are still range-checked.
      const long room = capacity - static_cast<long>(out->size());
      const long add = std::min<long>(room, static_cast<long>(part.size()));
      if (add > 0) out->insert(out->end(), part.begin(), part.begin() + add);
      count = static_cast<long>(out->size());
    } else {
      count += r;
    }
    return true;
  };
  for (;;) {
    const long n = source(buf.data(), buf.size());
    if (n < 0) return ReadOutcome::kReadError;
    if (n == 0) break;
    if (!decoder.Feed(std::string_view(buf.data(), static_cast<std::size_t>(n)), carry))
      return ReadOutcome::kUnreadable;
    if (!take(carry)) return ReadOutcome::kOutOfRange;
    // A file may hold one enormous run of digits; without this the carry would grow with every
    // chunk and be parsed again each time. Short tokens are left alone.
    if (carry.size() > 64) CompactToken(carry, kSigned);
    // Polled after the chunk has been taken, so its numbers belong to a stopped list. A partial
    // count is of no use for setting room aside, hence a stopped counting pass is always
    // cancelled.
    if (stop && stop()) {
      if (countPass) return ReadOutcome::kCancelled;
      return count > 0 ? ReadOutcome::kStopped : ReadOutcome::kCancelled;
    }
  }
  // The decoder must finish before the blank is added, because it may still append to the carry.
  if (!decoder.Finish(carry)) return ReadOutcome::kUnreadable;
  carry += ' ';
  if (!take(carry)) return ReadOutcome::kOutOfRange;
  return count > 0 ? ReadOutcome::kDone : ReadOutcome::kEmpty;
}

}  // namespace

int SectionSizeFor(int kind) {
  switch (kind) {
    case kIntUnsigned32:
      return 5330;
    case kIntSigned32:
      return 4920;
    case kIntUnsigned64:
    case kIntSigned64:
      return 2900;
    default:
      return kDefaultSectionSize;
  }
}

int IntegerList::Count() const {
  return Visit([](const auto& v) { return static_cast<int>(v.size()); });
}

std::string IntegerList::ItemText(int i) const {
  return Visit([i](const auto& v) { return Text(v[static_cast<std::size_t>(i)]); });
}

void IntegerList::Clear() {
  // All four arrays are emptied, not just the current one, because ReadIntegers changes the kind
  // right after this.
  u32 = {};
  s32 = {};
  u64 = {};
  s64 = {};
}

void CompactToken(std::string& token, bool isSigned) {
  auto compactDigits = [](std::string_view d) {
    // The last digit is kept even when it is 0, so "0000" becomes "0" and not an empty token.
    std::size_t z = 0;
    while (z + 1 < d.size() && d[z] == '0') ++z;
    d.remove_prefix(z);
    // 21 significant digits exceed every range; more change nothing.
    return std::string(d.substr(0, 21));
  };
  // Without signs the whole token is one run of digits.
  if (!isSigned) {
    token = compactDigits(token);
    return;
  }
  const bool negative = !token.empty() && token[0] == '-';
  std::size_t j = negative ? 1 : 0;
  // Moves k past the digits that follow the optional leading sign; anything left starts with an
  // inner sign.
  std::size_t k = j;
  while (k < token.size() && token[k] >= '0' && token[k] <= '9') ++k;
  std::string out = negative ? "-" : "";
  out += compactDigits(std::string_view(token).substr(j, k - j));
  if (k < token.size()) {
    // After an inner sign only whether a digit occurs still matters.
    const bool digitAfter = token.find_first_of("0123456789", k) != std::string::npos;
    out += '-';
    // "12-345" shrinks to "12-", while "--345" shrinks to "--0": with no digit before the inner
    // sign, the one after it has to be represented.
    if (k == j && digitAfter) out += '0';
  }
  token = std::move(out);
}

ReadOutcome CountIntegers(int kind, const ChunkSource& source, const ReadStopPoll& stop,
                          long& count) {
  // Stays empty; it serves only to let Visit choose the element type for the kind.
  IntegerList none;
  none.kind = kind;
  return none.Visit([&](auto& v) {
    using T = typename std::decay_t<decltype(v)>::value_type;
    return Scan<T>(source, stop, nullptr, 0, count, true);
  });
}

ReadOutcome ReadIntegers(int kind, const ChunkSource& source, const ReadStopPoll& stop,
                         long capacity, IntegerList& list) {
  list.Clear();
  list.kind = kind;
  return list.Visit([&](auto& v) {
    using T = typename std::decay_t<decltype(v)>::value_type;
    // A negative capacity counts as 0, since the cast would otherwise turn it into a huge size.
    const std::size_t room = static_cast<std::size_t>(std::max(0L, capacity));
    if (!MemoryFits(room, sizeof(T))) return ReadOutcome::kLowMemory;
    try {
      // The full room is taken before any reading, so the inserts in Scan, which stop at capacity,
      // never reallocate the array.
      v.reserve(room);
    } catch (const std::bad_alloc&) {
      return ReadOutcome::kLowMemory;
    }
    long count = 0;
    return Scan<T>(source, stop, &v, capacity, count, false);
  });
}

int LastShownFor(int first, int sectionSize, int count) {
  if (count <= 0) return -1;
  // First 0 with sections of 2500 gives 2499 for a long list, but 999 for a list of 1000 items.
  return std::min(first + sectionSize, count) - 1;
}

std::string SectionText(const IntegerList& list, int first, int last) {
  std::string out;
  if (first < 0) return out;
  last = std::min(last, list.Count() - 1);
  // 22 characters hold the longest line: 20 for a 64-bit number with any sign, and CR LF. For an
  // empty list last becomes -1, so nothing is reserved or appended.
  out.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)) * 22);
  for (int i = first; i <= last; ++i) {
    out += list.ItemText(i);
    out += "\r\n";
  }
  return out;
}

int MoveView(int command, int first, int last, int count, int sectionSize) {
  switch (command) {
    case kCmSortUp:
      return std::max(first - 1, 0);
    case kCmSortDown:
      // Scrolling stops as soon as the last item is in view.
      return last < count - 1 ? first + 1 : first;
    case kCmSortPrevSection:
      // Neighbouring sections share one item: from first 2499 with size 2500 this gives 0, whose
      // section ends at item 2499. The next-section command likewise starts at the item shown
      // last.
      return std::max(first - sectionSize + 1, 0);
    case kCmSortNextSection:
      // last is -1 for an empty list, which must not become the first item.
      return std::max(last, 0);
    case kCmSortTop:
      return 0;
    case kCmSortBottom:
      return std::max(count - sectionSize, 0);
    default:
      return first;
  }
}

namespace {
std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// A plain decimal: optional '-', at least one digit. False when it is not
// one; overflow set when the magnitude does not fit 64 bits.
bool Decimal(std::string_view t, bool& negative, std::uint64_t& magnitude, bool& overflow) {
  negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  if (t.empty()) return false;
  magnitude = 0;
  overflow = false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    const unsigned d = static_cast<unsigned>(c - '0');
    // Tests before multiplying, so the product never wraps. After 1844674407370955161 a digit 5
    // still fits and a 6 does not. The loop continues after an overflow, so a later letter still
    // makes the text no number at all.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + d;
  }
  return true;
}
}  // namespace

// The value goes to the output that matches the kind's signedness and the other is set to 0; on an
// error both are left untouched.
int ParseSearchValue(int kind, std::string_view text, std::int64_t& asSigned,
                     std::uint64_t& asUnsigned) {
  bool negative = false, overflow = false;
  std::uint64_t m = 0;
  if (!Decimal(Trim(text), negative, m, overflow)) return msg::CannotUnderstand;
  if (overflow) return msg::OutOfBounds;
  const bool isSigned = IsSignedKind(kind);
  const bool wide = kind == kIntUnsigned64 || kind == kIntSigned64;
  if (!isSigned) {
    // "-0" is accepted as 0 for the unsigned kinds.
    if (negative && m != 0) return msg::OutOfBounds;
    if (!wide && m > std::numeric_limits<std::uint32_t>::max()) return msg::OutOfBounds;
    asUnsigned = m;
    asSigned = 0;
    return 0;
  }
  const std::uint64_t maxPos =
      wide ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int32_t>::max();
  // The negative side reaches one further: for 32 bits 2147483647 is the largest value, but
  // -2147483648 is allowed.
  if (m > (negative ? maxPos + 1 : maxPos)) return msg::OutOfBounds;
  // The minimum is taken from the type's limits because in 64 bits its magnitude does not fit a
  // signed value and could not be negated after the cast.
  asSigned = negative ? (m == maxPos + 1 ? (wide ? std::numeric_limits<std::int64_t>::min()
                                                 : std::numeric_limits<std::int32_t>::min())
                                         : -static_cast<std::int64_t>(m))
                      : static_cast<std::int64_t>(m);
  asUnsigned = 0;
  return 0;
}

namespace {
// Compares with s for signed items and with u for unsigned ones; the other argument is ignored.
template <class T>
bool Equal(T item, std::int64_t s, std::uint64_t u) {
  if constexpr (std::is_signed_v<T>)
    return static_cast<std::int64_t>(item) == s;
  else
    return static_cast<std::uint64_t>(item) == u;
}
}  // namespace

int FindNextItem(const IntegerList& list, std::int64_t s, std::uint64_t u, int first) {
  return list.Visit([&](const auto& v) {
    const int n = static_cast<int>(v.size());
    if (n == 0) return -1;
    first = std::clamp(first, 0, n - 1);
    for (int k = 1; k <= n; ++k) {
      // With 5 items and first 3 the order is 4, 0, 1, 2, 3, so an item that is the only match
      // finds itself again.
      const int i = (first + k) % n;
      if (Equal(v[static_cast<std::size_t>(i)], s, u)) return i;
    }
    return -1;
  });
}

long CountItems(const IntegerList& list, std::int64_t s, std::uint64_t u) {
  return list.Visit([&](const auto& v) {
    long c = 0;
    for (auto x : v) c += Equal(x, s, u) ? 1 : 0;
    return c;
  });
}

int ParseItemNumber(std::string_view text, int count) {
  bool negative = false, overflow = false;
  std::uint64_t m = 0;
  if (!Decimal(Trim(text), negative, m, overflow) || negative || overflow) return -1;
  // The upper bound is checked in 64 bits, before the cast to int could cut the number off.
  if (m < 1 || m > static_cast<std::uint64_t>(std::max(count, 0))) return -1;
  return static_cast<int>(m);
}

bool SortList(IntegerList& list, bool upwards) {
  return list.Visit([&](auto& v) {
    using T = typename std::decay_t<decltype(v)>::value_type;
    // The sorter copies the keys and builds an index before it writes back.
    if (!MemoryFits(v.size() + 1, sizeof(T) + sizeof(std::int32_t))) return false;
    try {
      HeapSortKeys<T> sorter;
      sorter.Init(v.data(), static_cast<int>(v.size()), upwards);
      sorter.SortValues(v.data());
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  });
}

// The first pass finds the extremes, the sum and the order, the second the deviations from the
// mean. Median and mode need equal items side by side and the middle in place, so they are filled
// only for a sorted list of either direction.
IntListStats ComputeIntListStats(const IntegerList& list) {
  IntListStats s;
  list.Visit([&](const auto& v) {
    const std::size_t n = v.size();
    s.count = static_cast<long>(n);
    if (n == 0) return;
    auto lo = v[0], hi = v[0];
    bool up = false, down = false;
    long double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const auto x = v[i];
      lo = std::min(lo, x);
      hi = std::max(hi, x);
      sum += static_cast<long double>(x);
      if (i > 0) {
        // Equal neighbours set neither flag, so a constant list counts as sorted. Only a list with
        // both a rise and a fall is unsorted.
        up = up || x > v[i - 1];
        down = down || x < v[i - 1];
      }
    }
    s.mean = sum / static_cast<long double>(n);
    // Deviations from the mean, with the small correction of their sum:
    // never the difference of two huge sums, so never negative.
    long double ss = 0, corr = 0;
    for (auto x : v) {
      const long double d = static_cast<long double>(x) - s.mean;
      ss += d * d;
      corr += d;
    }
    // Divides by n, not n - 1: for 2 and 4 the mean is 3, ss is 2, the variance 1 and the
    // deviation 1.
    const long double var =
        (ss - corr * corr / static_cast<long double>(n)) / static_cast<long double>(n);
    s.sd = var > 0 ? std::sqrt(var) : 0;
    s.minimum = Text(lo);
    s.maximum = Text(hi);
    // Counts both ends, so 3 to 7 gives 5. The full 64-bit range gives 2^64, which needs more than
    // 64 bits.
    const unsigned __int128 span =
        static_cast<unsigned __int128>(static_cast<__int128>(hi) - static_cast<__int128>(lo)) + 1;
    s.range = Text128(static_cast<__int128>(span));
    s.sorted = !(up && down);
    if (!s.sorted) return;
    const std::size_t mid = n / 2;
    if (n % 2 == 1) {
      s.median = Text(v[mid]);
    } else {
      // Truncation toward zero, in 128 bits so that no sum overflows.
      const __int128 m = (static_cast<__int128>(v[mid - 1]) + static_cast<__int128>(v[mid])) / 2;
      s.median = Text128(m);
    }
    std::size_t best = 0, bestRun = 0;
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && v[j] == v[i]) ++j;
      // The strict comparison keeps the first of equally long runs: 1, 1, 4, 4 gives 1, and the
      // same list sorted downwards gives 4.
      if (j - i > bestRun) bestRun = j - i, best = i;
      i = j;
    }
    s.mode = Text(v[best]);
    s.modeRun = static_cast<long>(bestRun);
  });
  return s;
}

namespace {
std::string Fixed(long double x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%15.13Lf", x);
  // The integer part of a 64-bit mean takes at most 20 characters with its sign, so the cut
  // removes decimals only.
  return std::string(buf).substr(0, 20);
}
}  // namespace

std::string IntListReport(const IntListStats& s, const std::vector<std::string>& labels) {
  // labels: items, minimum, maximum, range, mean, sd, median, mode, freq,
  // unsorted
  auto label = [&](std::size_t i) { return i < labels.size() ? labels[i] : std::string(); };
  std::size_t width = 0;
  // Only the first eight labels start a line; labels 8 and 9 appear inside values and do not
  // affect the width.
  for (std::size_t i = 0; i < 8; ++i) width = std::max(width, label(i).size());
  std::string out;
  auto line = [&](std::size_t i, const std::string& value) {
    std::string l = label(i);
    l.resize(width, ' ');
    out += l + "  " + value + "\r\n";
  };
  line(0, std::to_string(s.count));
  line(1, s.minimum);
  line(2, s.maximum);
  line(3, s.range);
  line(4, Fixed(s.mean));
  line(5, Fixed(s.sd));
  line(6, s.sorted ? s.median : label(9));
  line(7, s.sorted ? s.mode + " [" + label(8) + " " + std::to_string(s.modeRun) + "]" : label(9));
  return out;
}

ListWrite WriteIntegerList(const IntegerList& list,
                           const std::function<bool(std::string_view)>& write,
                           const std::function<bool(long, long)>& progress) {
  const long n = list.Count();
  // 10000 items give a step of 10; up to 3000 items progress is not called.
  const long step = n > 3000 ? std::max(1L, n / 1000) : 0;
  std::string buf;
  buf.reserve(33000);
  for (long i = 0; i < n; ++i) {
    buf += list.ItemText(static_cast<int>(i));
    buf += "\r\n";
    // Tested after each whole line, so a part never ends inside a number and stays below the
    // reserved 33000 characters.
    if (buf.size() > 32000) {
      if (!write(buf)) return ListWrite::Failed;
      buf.clear();
    }
    // A stop leaves the lines still in buf unwritten.
    if (step && (i + 1) % step == 0 && progress && progress(i + 1, n)) return ListWrite::Stopped;
  }
  // Writes the remainder; an empty list writes nothing and still ends as Done.
  if (!buf.empty() && !write(buf)) return ListWrite::Failed;
  return ListWrite::Done;
}
