// Integer lists: reading in chunks, sections, search, sort and statistics
// against Python's integers (tests/fixtures/intlist).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/utf16_bytes.h"
#include "univariate/sortwin_core.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace intlist_test {

namespace {

const std::string kFixtures = std::string(MORVANTA_FIXTURES) + "/intlist/";

// The characters a text window holds, which a section must fit.
constexpr std::size_t kTextWinChars = 64000;

// Text fed in chunks of a fixed size.
ChunkSource Chunks(const std::string& text, std::size_t size) {
  // The position is shared because a ChunkSource may be copied: a counter held by value would
  // restart in each copy. Every call of Chunks starts again at 0, so a counting pass and a reading
  // pass each need their own source.
  auto pos = std::make_shared<std::size_t>(0);
  return [text, size, pos](char* buf, std::size_t n) -> long {
    // The smallest of the caller's room, the chunk size and the rest of the text. "1 2 3 4 5 6" in
    // chunks of 2 comes as five pairs, one single character and then 0, which marks the end.
    const std::size_t k = std::min({n, size, text.size() - *pos});
    text.copy(buf, k, *pos);
    *pos += k;
    return static_cast<long>(k);
  };
}

// Fills only the vector that belongs to the kind. The values go through the standard conversions,
// not the reader under test, and the 32-bit ones are narrowed without a check: "4294967296" would
// become 0, so callers must pass values in range.
IntegerList ListOf(int kind, const std::vector<std::string>& items) {
  IntegerList l;
  l.kind = kind;
  for (const std::string& s : items) {
    switch (kind) {
      case kIntUnsigned32:
        l.u32.push_back(static_cast<std::uint32_t>(std::stoull(s)));
        break;
      case kIntSigned32:
        l.s32.push_back(static_cast<std::int32_t>(std::stoll(s)));
        break;
      case kIntUnsigned64:
        l.u64.push_back(std::stoull(s));
        break;
      default:
        l.s64.push_back(std::stoll(s));
    }
  }
  return l;
}

// Goes through ItemText, so lists of all four kinds can be compared as the same decimal strings.
std::vector<std::string> Texts(const IntegerList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.ItemText(i));
  return out;
}

// Splits at any white space, so a carriage return at a line's end does no harm and an empty line
// gives no words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), {}};
}

TEST(IntegerLists, SortAndStatisticsMatchPythonOnExtremeValues) {
  std::ifstream in(kFixtures + "reference.txt");
  ASSERT_TRUE(in) << "reference.txt";
  std::string header, items, sorted, expect;
  // Drops the heading line. Each case then takes four lines: kind and count, the items, the sorted
  // items, and the expected mean, sd, median, mode, frequency of the mode and range.
  std::getline(in, header);
  int cases = 0;
  while (std::getline(in, header) && std::getline(in, items) && std::getline(in, sorted) &&
         std::getline(in, expect)) {
    ++cases;
    const std::vector<std::string> h = Words(header), e = Words(expect);
    const int kind = std::stoi(h[0]);
    SCOPED_TRACE("case " + std::to_string(cases) + " kind " + h[0]);
    IntegerList list = ListOf(kind, Words(items));
    ASSERT_EQ(list.Count(), std::stoi(h[1]));
    ASSERT_EQ(Texts(list), Words(items));  // the decimal texts round-trip

    IntListStats unsortedStats = ComputeIntListStats(list);
    // Some cases may already be in order, so the median has to be empty only when the list is
    // reported as unsorted.
    if (!unsortedStats.sorted) {
      EXPECT_TRUE(unsortedStats.median.empty());
    }

    SortList(list, true);
    EXPECT_EQ(Texts(list), Words(sorted));
    const IntListStats s = ComputeIntListStats(list);
    ASSERT_TRUE(s.sorted);
    const long double mean = std::strtold(e[0].c_str(), nullptr);
    const long double sd = std::strtold(e[1].c_str(), nullptr);
    // Relative for large means and absolute below 1: a mean of 10^18 may be off by 10.
    EXPECT_LE(std::fabs(s.mean - mean), 1e-17L * std::max(1.0L, std::fabs(mean)));
    EXPECT_FALSE(std::isnan(s.sd));
    // pstdev is a double: its own rounding bounds the comparison.
    EXPECT_LE(std::fabs(s.sd - sd), 4e-16L * std::max(1.0L, sd) + 1e-9L);
    EXPECT_EQ(s.median, e[2]);
    EXPECT_EQ(s.mode, e[3]);
    EXPECT_EQ(s.modeRun, std::stol(e[4]));
    EXPECT_EQ(s.range, e[5]);
    EXPECT_EQ(s.minimum, Words(sorted).front());
    EXPECT_EQ(s.maximum, Words(sorted).back());

    // Descending: the reverse order, and the same median.
    SortList(list, false);
    std::vector<std::string> down = Words(sorted);
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(Texts(list), down);
    // A descending list must count as sorted too, otherwise the median would come back empty.
    EXPECT_EQ(ComputeIntListStats(list).median, e[2]);
  }
  // A missing or cut-off group of lines ends the loop quietly; this keeps a short reference file
  // from passing.
  EXPECT_GE(cases, 18);
}

// The sum of 1001 such values does not fit in 64 bits, and a spread taken as the difference of two
// huge rounded squares could fall below zero and give NaN under the root.
TEST(IntegerLists, ConstantHugeValuesHaveZeroSpreadNotNaN) {
  for (int kind : {kIntUnsigned64, kIntSigned64}) {
    const std::string v = kind == kIntUnsigned64 ? "18446744073709551615" : "-9223372036854775807";
    const IntListStats s = ComputeIntListStats(ListOf(kind, std::vector<std::string>(1001, v)));
    EXPECT_EQ(s.sd, 0.0L);
    // The range counts both ends, maximum - minimum + 1, so equal values give 1 and the list 1, 2,
    // 2, 3 further down gives 3.
    EXPECT_EQ(s.range, "1");
    EXPECT_EQ(s.median, v);
    EXPECT_EQ(s.modeRun, 1001);
  }
}

TEST(IntegerLists, ReportLinesArePaddedAndUnsortedListsSaySo) {
  // Found by position, so the order matters. Values start 8 characters in, two past "median", the
  // longest line label; "unsorted" is printed as a value and does not widen the column.
  const std::vector<std::string> labels = {"items", "min",    "max",  "range", "mean",
                                           "sd",    "median", "mode", "freq",  "unsorted"};
  IntegerList l = ListOf(kIntSigned32, {"3", "1", "2"});
  std::string r = IntListReport(ComputeIntListStats(l), labels);
  EXPECT_NE(r.find("items   3\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("median  unsorted\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("mode    unsorted\r\n"), std::string::npos) << r;
  SortList(l, true);
  r = IntListReport(ComputeIntListStats(l), labels);
  EXPECT_NE(r.find("median  2\r\n"), std::string::npos) << r;
  // All three items occur once; the tie goes to the first in ascending order.
  EXPECT_NE(r.find("mode    1 [freq 1]\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("mean    2.0000000000000\r\n"), std::string::npos) << r;

  l = ListOf(kIntSigned32, {"1", "2", "2", "3"});
  r = IntListReport(ComputeIntListStats(l), labels);
  EXPECT_NE(r.find("median  2\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("mode    2 [freq 2]\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("range   3\r\n"), std::string::npos) << r;
}

// --- Reading ---

struct ReadCase {
  int kind;
  std::string text;
  ReadOutcome outcome;
  // Compared only when the outcome is kDone; the other rows leave it empty.
  std::vector<std::string> items;
};

TEST(IntegerLists, ReaderTakesEveryTokenAcrossChunksAndChecksTheLast) {
  const std::string zeros(150000, '0');
  const std::string digits(150000, '9');
  // In the signed kinds a minus belongs to the token: "5-3" is one token worth 5, "--" without a
  // digit gives no item, and a digit behind several minuses gives 0. In the unsigned kinds a minus
  // only separates, so "-7" reads as 7. A NUL with more text behind it makes the text unreadable,
  // while one that merely ends the text is accepted.
  const ReadCase cases[] = {
      {kIntSigned32, "12 -7 8 ", ReadOutcome::kDone, {"12", "-7", "8"}},
      {kIntUnsigned32, "12 -7 8", ReadOutcome::kDone, {"12", "7", "8"}},
      {kIntSigned32, "5-3, --, -x4", ReadOutcome::kDone, {"5", "4"}},
      // The last number, with no separator after it, is checked too.
      {kIntSigned32, "1 2 2147483648", ReadOutcome::kOutOfRange, {}},
      {kIntUnsigned32, "1 4294967296", ReadOutcome::kOutOfRange, {}},
      {kIntUnsigned64, "18446744073709551615", ReadOutcome::kDone, {"18446744073709551615"}},
      {kIntSigned64, "-9223372036854775808", ReadOutcome::kDone, {"-9223372036854775808"}},
      {kIntSigned64, "9223372036854775808", ReadOutcome::kOutOfRange, {}},
      // Tokens far longer than a chunk.
      {kIntUnsigned64, "1 " + zeros + "5 2", ReadOutcome::kDone, {"1", "5", "2"}},
      {kIntSigned64, "-" + zeros + "7 -" + zeros, ReadOutcome::kDone, {"-7", "0"}},
      {kIntSigned32, "3-" + digits + "\n4", ReadOutcome::kDone, {"3", "4"}},
      {kIntSigned32, "-" + std::string(150000, '-') + "9", ReadOutcome::kDone, {"0"}},
      {kIntUnsigned32, "1 " + digits + " 2", ReadOutcome::kOutOfRange, {}},
      {kIntSigned64, "words only, no digits -", ReadOutcome::kEmpty, {}},
      // UTF-16 in either order, split anywhere by the chunks.
      {kIntSigned32, Utf16Bytes(u"12 -7\r\n8", true), ReadOutcome::kDone, {"12", "-7", "8"}},
      {kIntSigned32, Utf16Bytes(u"12 \u0663 -7", false), ReadOutcome::kDone, {"12", "-7"}},
      // A NUL would end the text early: refused wherever it stands.
      {kIntSigned32, std::string("1 2\0 3", 7), ReadOutcome::kUnreadable, {}},
      {kIntSigned32, Utf16Bytes(std::u16string(u"1 2\0 3", 7), true), ReadOutcome::kUnreadable, {}},
      {kIntSigned32, std::string("1 2\r\n\0", 6), ReadOutcome::kDone, {"1", "2"}},
  };
  for (const ReadCase& c : cases) {
    // Size 1 cuts between all bytes, and 7, being odd, also splits two-byte characters; the
    // results must not depend on the cuts.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, kIntListChunk}) {
      SCOPED_TRACE(c.text.substr(0, 40) + " chunk " + std::to_string(chunk));
      // Starts at an impossible count, so a pass that never sets it fails the comparison below.
      long count = -1;
      const ReadOutcome counted = CountIntegers(c.kind, Chunks(c.text, chunk), {}, count);
      EXPECT_EQ(counted, c.outcome);
      IntegerList l;
      // Reading must end as counting did. The limit of 1000 lies above every row's item count, so
      // it cuts nothing here.
      EXPECT_EQ(ReadIntegers(c.kind, Chunks(c.text, chunk), {}, 1000, l), c.outcome);
      if (c.outcome == ReadOutcome::kDone) {
        EXPECT_EQ(count, static_cast<long>(c.items.size()));
        EXPECT_EQ(Texts(l), c.items);
        EXPECT_EQ(l.kind, c.kind);
      }
    }
  }
}

// Leading zeros go but one digit stays, and "-000042" becomes "-42". Digits are cut at 21: the
// largest 64-bit value has 20, so 21 digits without a leading zero still read as too large. In
// signed tokens a minus behind digits ends what matters, so "17-3-5" keeps "17-", and digits
// behind several minuses shrink to a 0.
TEST(IntegerLists, CompactTokenKeepsTheValue) {
  struct Case {
    bool isSigned;
    std::string token, compact;
  } const cases[] = {
      {false, "0000123", "123"},
      {false, "0000", "0"},
      {false, std::string(30, '9'), std::string(21, '9')},
      {true, "-000042", "-42"},
      {true, "-0000", "-0"},
      {true, "17-3-5", "17-"},
      {true, "---5", "--0"},
      {true, "---", "--"},
      {true, "00-", "0-"},
  };
  for (const Case& c : cases) {
    std::string t = c.token;
    CompactToken(t, c.isSigned);
    EXPECT_EQ(t, c.compact) << c.token;
  }
}

TEST(IntegerLists, AFileGrownSinceCountingTakesNoMoreThanWasCounted) {
  IntegerList l;
  EXPECT_EQ(ReadIntegers(kIntSigned32, Chunks("1 2 3 4 5 6", 2), {}, 3, l), ReadOutcome::kDone);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"1", "2", "3"}));
  // Room was taken for the three counted values and did not grow for the others.
  EXPECT_EQ(l.s32.capacity(), 3u);
}

TEST(IntegerLists, TheStopKeyCancelsCountingAndKeepsWhatWasRead) {
  const std::string text = "1 2 3 4 5 6 7 8 9 10 ";
  int polls = 0;
  // True on the second poll only, so the pass must stop at the first true it gets. By then "1 2 "
  // and "3 4 " have been taken, which is why reading keeps four values. Counting has nothing to
  // keep and reports kCancelled instead of kStopped.
  const ReadStopPoll stopSecond = [&polls] { return ++polls == 2; };
  long count = 0;
  EXPECT_EQ(CountIntegers(kIntSigned32, Chunks(text, 4), stopSecond, count),
            ReadOutcome::kCancelled);
  // The poll counts through a reference, so it must be reset before the second pass.
  polls = 0;
  IntegerList l;
  EXPECT_EQ(ReadIntegers(kIntSigned32, Chunks(text, 4), stopSecond, 100, l), ReadOutcome::kStopped);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"1", "2", "3", "4"}));  // two chunks
}

TEST(IntegerLists, ReadErrorIsReported) {
  // A negative length means a failed read, unlike 0, which means the end.
  const ChunkSource broken = [](char*, std::size_t) -> long { return -1; };
  long count = 0;
  EXPECT_EQ(CountIntegers(kIntSigned32, broken, {}, count), ReadOutcome::kReadError);
}

// --- Viewing and searching ---

TEST(IntegerLists, SectionsFitTheTextWindow) {
  // Indexed by kind, so the order must follow the kind constants. Each is the longest decimal text
  // of its kind.
  const std::string longest[] = {"4294967295", "-2147483648", "18446744073709551615",
                                 "-9223372036854775808"};
  for (int kind = 0; kind < 4; ++kind) {
    const int size = SectionSizeFor(kind);
    EXPECT_EQ(size % 10, 0);
    IntegerList l =
        ListOf(kind, std::vector<std::string>(static_cast<std::size_t>(size), longest[kind]));
    // The last index is inclusive, hence size - 1.
    EXPECT_LE(SectionText(l, 0, size - 1).size(), kTextWinChars) << kind;
  }
  // The largest multiples of 10 that fit, each line ending in two more characters: 5330 * 12 =
  // 63960, while 5340 * 12 = 64080 is over 64000. Likewise 4920 * 13 = 63960 and 2900 * 22 =
  // 63800.
  EXPECT_EQ(SectionSizeFor(kIntUnsigned32), 5330);
  EXPECT_EQ(SectionSizeFor(kIntSigned32), 4920);
  EXPECT_EQ(SectionSizeFor(kIntSigned64), 2900);
}

// Section moves overlap by one item: from 0 the next section starts at 9, and from 50 the previous
// one covers 41 to 50. Moves stop at 0 and at count - size, or at 0 when the list is shorter than
// a section.
TEST(IntegerLists, ViewCommandsStayInsideTheList) {
  struct Case {
    int command, first, count, size, expect;
  } const cases[] = {
      {kCmSortUp, 0, 100, 10, 0},          {kCmSortUp, 5, 100, 10, 4},
      {kCmSortDown, 5, 100, 10, 6},        {kCmSortDown, 90, 100, 10, 90},
      {kCmSortPrevSection, 5, 100, 10, 0}, {kCmSortPrevSection, 50, 100, 10, 41},
      {kCmSortNextSection, 0, 100, 10, 9}, {kCmSortTop, 70, 100, 10, 0},
      {kCmSortBottom, 0, 100, 10, 90},     {kCmSortBottom, 0, 5, 10, 0},
  };
  for (const Case& c : cases) {
    const int last = LastShownFor(c.first, c.size, c.count);
    EXPECT_EQ(MoveView(c.command, c.first, last, c.count, c.size), c.expect)
        << c.command << " from " << c.first;
  }
  // A last index past the end is cut to the list.
  EXPECT_EQ(SectionText(ListOf(kIntSigned32, {"7", "-5", "7"}), 1, 5), "-5\r\n7\r\n");
}

TEST(IntegerLists, SearchTextsAreCheckedAgainstTheKindIncludingNegatives) {
  struct Case {
    int kind;
    const char* text;
    // 0 accepts the text, 17 says it is a number outside the kind's range, 1 that it is no number.
    // "-1" for an unsigned kind is therefore 17, not 1, and leading zeros do not count towards the
    // size.
    int code;
  } const cases[] = {
      {kIntSigned32, "-2147483648", 0},
      {kIntSigned32, "-2147483649", 17},
      {kIntSigned32, "2147483648", 17},
      {kIntSigned32, "-99999999999", 17},
      {kIntSigned64, "-9223372036854775808", 0},
      {kIntSigned64, "-9223372036854775809", 17},
      {kIntSigned64, "-000000000000000000000001", 0},
      {kIntUnsigned32, "-1", 17},
      {kIntUnsigned32, "4294967295", 0},
      {kIntUnsigned32, "4294967296", 17},
      {kIntUnsigned64, "18446744073709551615", 0},
      {kIntUnsigned64, "18446744073709551616", 17},
      {kIntSigned32, "seven", 1},
      {kIntSigned32, "", 1},
      {kIntSigned32, "-", 1},
      {kIntSigned32, " 7 ", 0},
  };
  for (const Case& c : cases) {
    std::int64_t s = 0;
    std::uint64_t u = 0;
    EXPECT_EQ(ParseSearchValue(c.kind, c.text, s, u), c.code) << c.kind << " " << c.text;
  }
  // Signed kinds answer through s and unsigned ones through u; one shared 64-bit type could not
  // hold both extremes.
  std::int64_t s = 0;
  std::uint64_t u = 0;
  ASSERT_EQ(ParseSearchValue(kIntSigned64, "-9223372036854775808", s, u), 0);
  EXPECT_EQ(s, std::numeric_limits<std::int64_t>::min());
  ASSERT_EQ(ParseSearchValue(kIntUnsigned64, "18446744073709551615", s, u), 0);
  EXPECT_EQ(u, std::numeric_limits<std::uint64_t>::max());
}

TEST(IntegerLists, FindWrapsRoundAndCounts) {
  const IntegerList l = ListOf(kIntSigned32, {"7", "5", "7"});
  // The search starts behind the given item: from 0 it looks at 1, then 2, and from 2 it goes
  // round to 0.
  EXPECT_EQ(FindNextItem(l, 7, 0, 0), 2);
  EXPECT_EQ(FindNextItem(l, 7, 0, 2), 0);
  EXPECT_EQ(FindNextItem(l, 5, 0, 1), 1);  // the item shown first is tried last
  EXPECT_EQ(FindNextItem(l, 4, 0, 0), -1);
  EXPECT_EQ(CountItems(l, 7, 0), 2);
  const IntegerList u = ListOf(kIntUnsigned64, {"18446744073709551615", "1"});
  // For an unsigned list the second value is the one compared; the signed 0 plays no part.
  EXPECT_EQ(FindNextItem(u, 0, std::numeric_limits<std::uint64_t>::max(), 1), 0);
  // Item numbers run from 1 to the count inclusive; anything else, even a number too long for any
  // integer type, gives -1.
  EXPECT_EQ(ParseItemNumber("3", 3), 3);
  for (const char* bad : {"0", "4", "-1", "x", "99999999999999999999999"})
    EXPECT_EQ(ParseItemNumber(bad, 3), -1) << bad;
}

// The list's text comes in parts that end at item boundaries; a stop or a
// failed part ends the writing and says which.
TEST(IntegerLists, WritingHandsOverTheTextAndSaysHowItEnded) {
  const IntegerList l = ListOf(kIntSigned64, {"-9223372036854775808", "0", "42"});
  std::string text;
  // Returning true asks for the next part; false means the part could not be written and ends the
  // run as Failed.
  const auto collect = [&](std::string_view part) {
    text += part;
    return true;
  };
  EXPECT_EQ(WriteIntegerList(l, collect, {}), ListWrite::Done);
  EXPECT_EQ(text, "-9223372036854775808\r\n0\r\n42\r\n");

  IntegerList big = ListOf(kIntUnsigned32, std::vector<std::string>(20000, "12345"));
  text.clear();
  int parts = 0;
  EXPECT_EQ(WriteIntegerList(big,
                             [&](std::string_view part) {
                               EXPECT_TRUE(part.ends_with("\r\n"));
                               ++parts;
                               return collect(part);
                             },
                             {}),
            ListWrite::Done);
  // Five digits and a line end make 7 bytes an item, 140000 in all, so no part may be lost or
  // repeated.
  EXPECT_EQ(text.size(), 20000u * 7);
  EXPECT_GT(parts, 1);
  EXPECT_EQ(WriteIntegerList(big, [](std::string_view) { return false; }, {}), ListWrite::Failed);
  int calls = 0;
  EXPECT_EQ(WriteIntegerList(big, collect,
                             [&](long done, long total) {
                               EXPECT_EQ(total, 20000);
                               EXPECT_EQ(done, 20);
                               // True on the first poll, which comes after 20 items. A writer that
                               // went on would poll again with a larger done and fail the check
                               // above.
                               return ++calls == 1;
                             }),
            ListWrite::Stopped);
}

}  // namespace

}  // namespace intlist_test
