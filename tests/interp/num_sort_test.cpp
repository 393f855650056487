// Heap sorts on real and integer keys, and integer-list parsing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interp/heapsort.h"
#include "interp/intlist.h"

namespace {

std::vector<int> Order(std::vector<Real> keys, bool ascending) {
  RealSorter s;
  s.Init(keys.data(), int(keys.size()), ascending);
  std::vector<int> out(keys.size());
  s.SortOrder(out.data());
  return out;
}

TEST(NumSort, TieOrdersAndSmallCases) {
  struct Case {
    std::vector<Real> keys;
    bool ascending;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{}, true, {}},
      {{5}, false, {0}},
      {{3, 1, 2}, true, {1, 2, 0}},
      {{3, 1, 2}, false, {0, 2, 1}},
      {{2, 2, 1}, true, {2, 1, 0}},
      {{2, 2, 1}, false, {0, 1, 2}},
      // Equal keys: ascending leaves them in place in the max-heap,
      // descending exchanges them in the min-heap (positions traced
      // through the sift steps).
      {{7, 7, 7, 7}, true, {1, 2, 3, 0}},
      {{7, 7, 7, 7}, false, {1, 3, 0, 2}},
      {{1, 2, 1, 2, 1}, true, {4, 2, 0, 3, 1}},
      {{1, 2, 1, 2, 1}, false, {1, 3, 4, 0, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(Order(c.keys, c.ascending), c.order) << c.keys.size();
  RealSorter s;
  const Real keys[] = {3, 1, 2};
  Real out[3];
  s.Init(keys, 3, true);
  s.SortValues(out);
  EXPECT_EQ(std::vector<Real>(out, out + 3), (std::vector<Real>{1, 2, 3}));
  EXPECT_EQ(s.Count(), 0);
}

TEST(NumSort, RandomArraysMatchStdSort) {
  std::mt19937 gen(12345);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = int(gen() % 200);
    const int spread = trial % 3 == 0 ? 3 : 1000;  // many ties, or few
    std::vector<Real> keys(n);
    std::vector<int64_t> ikeys(n);
    for (int i = 0; i < n; ++i) {
      ikeys[i] = int64_t(gen() % spread) - spread / 2;
      keys[i] = ikeys[i] / 7.0L;
    }
    for (bool ascending : {true, false}) {
      auto want = keys;
      std::sort(want.begin(), want.end());
      if (!ascending) std::reverse(want.begin(), want.end());
      const auto order = Order(keys, ascending);
      auto perm = order;
      std::sort(perm.begin(), perm.end());
      for (int i = 0; i < n; ++i) ASSERT_EQ(perm[i], i);  // a permutation
      for (int i = 0; i < n; ++i) ASSERT_EQ(keys[order[i]], want[i]);
      Int64Sorter is;
      auto iv = ikeys;
      is.Init(iv.data(), n, ascending);
      is.SortValues(iv.data());  // in place
      auto iwant = ikeys;
      std::sort(iwant.begin(), iwant.end());
      if (!ascending) std::reverse(iwant.begin(), iwant.end());
      ASSERT_EQ(iv, iwant);
    }
  }
}

TEST(NumSort, IntegerKeyTypes) {
  const int32_t k[] = {3, -1, 2};
  int32_t s32[3];
  Int32Sorter a;
  a.Init(k, 3, true);
  a.SortValues(s32);
  EXPECT_EQ(std::vector<int32_t>(s32, s32 + 3), (std::vector<int32_t>{-1, 2, 3}));
  uint32_t u[3] = {3, uint32_t(-1), 2};
  UInt32Sorter b;
  b.Init(u, 3, true);
  b.SortValues(u);
  EXPECT_EQ(std::vector<uint32_t>(u, u + 3), (std::vector<uint32_t>{2, 3, 4294967295u}));
  const int64_t big[] = {std::numeric_limits<int64_t>::max(), -1,
                         std::numeric_limits<int64_t>::min(), int64_t(1) << 32, 0};
  int64_t s64[5];
  Int64Sorter c;
  c.Init(big, 5, false);
  c.SortValues(s64);
  EXPECT_EQ(std::vector<int64_t>(s64, s64 + 5),
            (std::vector<int64_t>{big[0], big[3], 0, -1, big[2]}));
  uint64_t ub[3] = {~uint64_t(0), 1, uint64_t(1) << 63};
  UInt64Sorter d;
  d.Init(ub, 3, true);
  d.SortValues(ub);
  EXPECT_EQ(std::vector<uint64_t>(ub, ub + 3),
            (std::vector<uint64_t>{1, uint64_t(1) << 63, ~uint64_t(0)}));
}

TEST(NumSort, SortRows) {
  // Rows (key, tag): sorting by column 0 keeps each row intact.
  const Real m[] = {3, 30, 1, 10, 2, 20, 1, 11};
  Real out[8];
  RealSorter s;
  s.Init(m, 8, true);
  ASSERT_TRUE(s.SortRows(out, 4, 2, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(int(out[2 * i + 1]) / 10, int(out[2 * i])) << i;
  EXPECT_TRUE(std::is_sorted(out, out + 8, [](Real, Real) { return false; }));
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[6], 3);
  Real untouched[8] = {};
  s.Init(m, 8, true);
  EXPECT_FALSE(s.SortRows(untouched, 4, 2, 2));  // key column = cols
  EXPECT_FALSE(s.SortRows(untouched, 3, 2, 0));  // count is not rows·cols
  EXPECT_FALSE(s.SortRows(untouched, 4, 2, -1));
  for (Real v : untouched) EXPECT_EQ(v, 0);
  EXPECT_TRUE(s.SortRows(untouched, 4, 2, 1));
  EXPECT_EQ(untouched[1], 10);
  EXPECT_EQ(untouched[7], 30);
}

// The sort as it was before the heap held (key, position) pairs: the
// sift reaches every key through the index. Orders must match it exactly.
template <class Key>
std::vector<int> IndexedOrder(const std::vector<Key>& keys, bool order) {
  const int count = int(keys.size());
  std::vector<int> index(count + 1);
  for (int i = 0; i < count; ++i) index[i + 1] = i;
  auto before = [&](Key x, Key y) { return (x > y) == order; };
  auto sift = [&](int k, int n) {
    const int c = index[k];
    int e = k, j = 2 * k;
    do {
      if (j < n && before(keys[index[j + 1]], keys[index[j]])) ++j;
      if (!before(keys[index[j]], keys[c])) break;  // c stays at e
      index[e] = index[j];
      index[j] = c;
      e = j;
      j = 2 * e;
    } while (j < n);
  };
  int n = count;
  for (int m = n / 2; m >= 2; --m) sift(m, n);
  for (; n > 1; --n) {
    sift(1, n);
    std::swap(index[1], index[n]);
  }
  return std::vector<int>(index.begin() + 1, index.end());
}

template <class Key>
std::vector<int> PairOrder(std::vector<Key> keys, bool ascending) {
  HeapSortKeys<Key> s;
  s.Init(keys.data(), int(keys.size()), ascending);
  std::vector<int> out(keys.size());
  s.SortOrder(out.data());
  return out;
}

TEST(NumSort, PairHeapKeepsTheIndexedOrder) {
  std::mt19937_64 gen(2024);
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real tiny = std::numeric_limits<Real>::denorm_min();
  // Values whose ordered-integer form must agree with the real comparison:
  // signed zeros, denormals, infinities, both signs of every magnitude.
  const Real pool[] = {0.0L, -0.0L, tiny,    -tiny,    3 * tiny, 1e-4940L, -1e-4940L, 1,    -1,
                       1.5L, -1.5L, 1e4000L, -1e4000L, inf,      -inf,     0.1L,      -0.1L};
  for (int trial = 0; trial < 400; ++trial) {
    const int n = trial < 20 ? trial : int(gen() % 600);
    const int kind = trial % 5;
    std::vector<Real> keys(n);
    std::vector<int64_t> ikeys(n);
    std::vector<uint32_t> ukeys(n);
    for (int i = 0; i < n; ++i) {
      const int spread = kind == 0 ? 4 : kind == 1 ? 30 : 100000;  // many ties, or few
      ikeys[i] = int64_t(gen() % spread) - spread / 2;
      ukeys[i] = uint32_t(gen() % spread);
      keys[i] = kind == 3 ? pool[gen() % std::size(pool)] : ikeys[i] / 3.0L;
      // Whole numbers of both signs and zeros of both signs: short mantissas.
      if (kind == 4) keys[i] = ikeys[i] == 0 && i % 2 ? -0.0L : Real(ikeys[i]);
    }
    // A NaN takes the path on the reals themselves; the order must not change.
    if (trial % 8 == 7 && n > 0) keys[gen() % n] = nan;
    for (bool asc : {true, false}) {
      const auto want = IndexedOrder(keys, asc);
      ASSERT_EQ(PairOrder(keys, asc), want) << trial << " " << asc;
      // The sorted values keep every bit, the sign of a zero included.
      RealSorter s;
      s.Init(keys.data(), n, asc);
      std::vector<Real> values(n);
      s.SortValues(values.data());
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(std::memcmp(&values[i], &keys[want[i]], 10), 0) << trial << " " << i;
      ASSERT_EQ(PairOrder(ikeys, asc), IndexedOrder(ikeys, asc)) << trial;
      ASSERT_EQ(PairOrder(ukeys, asc), IndexedOrder(ukeys, asc)) << trial;
    }
  }
}

TEST(NumSort, KeysThatDoNotCompareAreKept) {
  // A NaN below the sifted key once made the walk go on past it and copy
  // the key over its children: one key twice, the NaN lost.
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const std::vector<Real> keys = {5, nan, 1, 7, 0, 2};
  for (bool asc : {true, false}) {
    auto order = PairOrder(keys, asc);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5})) << asc;
  }
}

TEST(NumSort, UnnormalKeysSortAsTheNumberUnitComparesThem) {
  // A key read from a damaged file may be an encoding the number unit calls
  // invalid (an unnormal: exponent set, integer bit clear). Every comparison
  // with it is false, exactly as when the sort read the key through the index.
  Real bad;
  const unsigned char bytes[16] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xff, 0x3f};
  std::memcpy(&bad, bytes, sizeof bad);
  std::vector<Real> keys = {2, bad, -1, 5, 0, bad, 3};
  for (bool asc : {true, false}) EXPECT_EQ(PairOrder(keys, asc), IndexedOrder(keys, asc));
}

template <class T>
int Parse(std::vector<T>* out, std::string& text);
template <>
int Parse(std::vector<int32_t>* out, std::string& t) {
  return ParseInt32List(out, t);
}
template <>
int Parse(std::vector<uint32_t>* out, std::string& t) {
  return ParseUInt32List(out, t);
}
template <>
int Parse(std::vector<int64_t>* out, std::string& t) {
  return ParseInt64List(out, t);
}
template <>
int Parse(std::vector<uint64_t>* out, std::string& t) {
  return ParseUInt64List(out, t);
}

// Parses `input`, checks the count, the values and the text left over.
template <class T>
void Check(const std::string& input, int count, std::vector<T> values, const std::string& rest) {
  std::string text = input;
  std::vector<T> out{T(99)};  // values are appended after what is there
  EXPECT_EQ(Parse<T>(&out, text), count) << input;
  values.insert(values.begin(), T(99));
  EXPECT_EQ(out, values) << input;
  EXPECT_EQ(text, rest) << input;
  std::string again = input;
  EXPECT_EQ(Parse<T>(nullptr, again), count) << "counting " << input;
  EXPECT_EQ(again, rest);
}

TEST(NumIntList, Tokens) {
  Check<int32_t>("12 -7 8 ", 3, {12, -7, 8}, "");
  Check<int64_t>("12 -7 8 ", 3, {12, -7, 8}, "");
  Check<uint32_t>("12 -7 8 ", 3, {12, 7, 8}, "");
  Check<uint64_t>("12 -7 8 ", 3, {12, 7, 8}, "");
  Check<int32_t>("1 2 3", 2, {1, 2}, "3");
  Check<uint64_t>("1 2 3", 2, {1, 2}, "3");
  Check<int32_t>("x - y -- 4,5-3;6- z", 3, {4, 5, 6}, "");
  Check<int32_t>("--5 -0 ", 2, {0, 0}, "");
  Check<int32_t>("", 0, {}, "");
  Check<int32_t>("  abc ", 0, {}, "");
  Check<int32_t>("7 -", 1, {7}, "-");
  Check<uint32_t>("7 -", 1, {7}, "");
  Check<int32_t>("0000000000000000000000042\n", 1, {42}, "");
}

TEST(NumIntList, Ranges) {
  Check<int32_t>("2147483647 -2147483648 ", 2, {2147483647, std::numeric_limits<int32_t>::min()},
                 "");
  Check<uint32_t>("4294967295 ", 1, {4294967295u}, "");
  Check<int64_t>("9223372036854775807 -9223372036854775808 ", 2,
                 {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}, "");
  Check<uint64_t>("18446744073709551615 ", 1, {~uint64_t(0)}, "");
  const std::pair<int, std::string> bad[] = {
      {32, "1 2147483648 "},         {32, "-2147483649 "},
      {32, "10000000000 "},          {33, "4294967296 "},
      {64, "9223372036854775808 "},  {64, "-9223372036854775809 "},
      {65, "18446744073709551616 "}, {65, "99999999999999999999999999999 "}};
  for (const auto& [type, input] : bad) {
    std::string text = input;
    int r = 0;
    if (type == 32) {
      std::vector<int32_t> v{1};
      r = ParseInt32List(&v, text);
      EXPECT_EQ(v.size(), 1u);
    } else if (type == 33) {
      std::vector<uint32_t> v{1};
      r = ParseUInt32List(&v, text);
      EXPECT_EQ(v.size(), 1u);
    } else if (type == 64) {
      std::vector<int64_t> v{1};
      r = ParseInt64List(&v, text);
      EXPECT_EQ(v.size(), 1u);
    } else {
      std::vector<uint64_t> v{1};
      r = ParseUInt64List(&v, text);
      EXPECT_EQ(v.size(), 1u);
    }
    EXPECT_EQ(r, -1) << input;
    EXPECT_EQ(text, input);
  }
}

TEST(NumIntList, Format) {
  EXPECT_EQ(FormatUInt64(0), "0");
  EXPECT_EQ(FormatUInt64(~uint64_t(0)), "18446744073709551615");
  EXPECT_EQ(FormatInt64(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatInt64(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(FormatInt64(-40), "-40");
  EXPECT_EQ(FormatInt64(0), "0");
}

}  // namespace
