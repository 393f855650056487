// The exact integers against GMP (random operands of 1 to 300 limbs, both
// signs) and against Python's integers (the largest counts in use).
#include "exact/bigint.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/mathconst.h"

namespace {

std::string Gmp(const mpz_t z) {
  char* s = mpz_get_str(nullptr, 10, z);
  std::string out = s;
  void (*freefunc)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &freefunc);
  freefunc(s, std::strlen(s) + 1);
  return out;
}

// A random decimal of `limbs` limbs whose top limb is not zero; limbs are
// drawn with a bias to 0 and 9999 so carries and borrows run far.
std::string RandomDecimal(std::mt19937_64& rng, int limbs, bool allowNegative) {
  std::string s;
  for (int i = 0; i < limbs; ++i) {
    const int kind = static_cast<int>(rng() % 8);
    int v = kind == 0 ? 0 : kind == 1 ? 9999 : static_cast<int>(rng() % 10000);
    if (i == 0 && v == 0) v = 1 + static_cast<int>(rng() % 9999);
    char buf[8];
    std::snprintf(buf, sizeof buf, i == 0 ? "%d" : "%04d", v);
    s += buf;
  }
  if (allowNegative && rng() % 2) s = "-" + s;
  return s;
}

TBigInt Big(const std::string& s) {
  TBigInt x;
  EXPECT_EQ(FromDecimal(x, s), 0) << s;
  return x;
}

void ExpectNormal(const TBigInt& x) {
  ASSERT_NE(x.limbs, nullptr);
  for (int i = 0; i <= x.top; ++i) ASSERT_TRUE(x.limbs[i] >= 0 && x.limbs[i] <= 9999);
  if (x.top > 0) {
    EXPECT_NE(x.limbs[x.top], 0);
  }
  if (x.top == 0 && x.limbs[0] == 0) {
    EXPECT_EQ(x.negative, 0);
  }
}

TEST(BigInt, RoundTripsAndAgreesWithGmpOnRandomOperands) {
  std::mt19937_64 rng(20261215);
  mpz_t ga, gb, gr, gq, gm;
  mpz_inits(ga, gb, gr, gq, gm, nullptr);
  for (int round = 0; round < 600; ++round) {
    const int la = 1 + static_cast<int>(rng() % 300), lb = 1 + static_cast<int>(rng() % 300);
    const std::string sa = RandomDecimal(rng, la, true), sb = RandomDecimal(rng, lb, true);
    mpz_set_str(ga, sa.c_str(), 10);
    mpz_set_str(gb, sb.c_str(), 10);
    TBigInt a = Big(sa), b = Big(sb), r, q, m;
    ASSERT_EQ(ToDecimal(a), sa);
    ASSERT_EQ(a.top + 1, la);

    ASSERT_EQ(Add(r, a, b), 0);
    mpz_add(gr, ga, gb);
    ExpectNormal(r);
    ASSERT_EQ(ToDecimal(r), Gmp(gr)) << sa << " + " << sb;

    ASSERT_EQ(Subtract(r, a, b), 0);
    mpz_sub(gr, ga, gb);
    ExpectNormal(r);
    ASSERT_EQ(ToDecimal(r), Gmp(gr)) << sa << " - " << sb;

    ASSERT_EQ(Multiply(r, a, b), 0);
    mpz_mul(gr, ga, gb);
    ExpectNormal(r);
    ASSERT_EQ(ToDecimal(r), Gmp(gr)) << sa << " * " << sb;

    // a = q·b + m, with the larger one divided by the smaller as well.
    for (int swap = 0; swap < 2; ++swap) {
      const TBigInt& x = swap ? b : a;
      const TBigInt& y = swap ? a : b;
      ASSERT_EQ(Divide(x, y, q, m), 0);
      ExpectNormal(q);
      ExpectNormal(m);
      mpz_tdiv_qr(gq, gm, swap ? gb : ga, swap ? ga : gb);
      ASSERT_EQ(ToDecimal(q), Gmp(gq));
      ASSERT_EQ(ToDecimal(m), Gmp(gm));
      TBigInt back;
      ASSERT_EQ(Multiply(back, q, y), 0);
      ASSERT_EQ(Add(back, back, m), 0);
      ASSERT_EQ(ToDecimal(back), ToDecimal(x));
      EXPECT_EQ(CompareMagnitudes(m, y), 1);
    }

    // Ratio against GMP's own rounding of the quotient (to a double's
    // precision at least; ours keeps more).
    const Real ratio = Ratio(a, b);
    const std::int64_t diff = DecimalLength(a) - DecimalLength(b);
    if (diff > -300 && diff < 300) {
      mpf_t fa, fb;
      mpf_init2(fa, 256);
      mpf_init2(fb, 256);
      mpf_set_z(fa, ga);
      mpf_set_z(fb, gb);
      mpf_div(fa, fa, fb);
      long exp10 = 0;
      const double mant = mpf_get_d_2exp(&exp10, fa);
      const Real expected = std::ldexp(static_cast<Real>(mant), static_cast<int>(exp10));
      EXPECT_NEAR(static_cast<double>(ratio / expected), 1.0, 4e-16) << sa << " / " << sb;
      mpf_clear(fa);
      mpf_clear(fb);
    }
  }
  mpz_clears(ga, gb, gr, gq, gm, nullptr);
}

TEST(BigInt, PowersFactorialsAndBinomialsAgreeWithGmp) {
  mpz_t g;
  mpz_init(g);
  const struct {
    long n, k;
  } binomials[] = {{0, 0},    {5, 0},    {5, 5},          {401, 200},
                   {401, 87}, {1000, 1}, {2147483647, 3}, {10000, 5000}};
  for (const auto& c : binomials) {
    TBigInt r;
    ASSERT_EQ(BinomialCoefficient(r, c.n, c.k), 0);
    mpz_bin_uiui(g, c.n, c.k);
    EXPECT_EQ(ToDecimal(r), Gmp(g)) << c.n << " " << c.k;
  }
  const struct {
    long base, exp;
  } powers[] = {
      {401, 401},      {2, 0}, {-3, 7},      {-3, 8},    {314, 401},       {99999999, 50},
      {123456789, 37}, {0, 5}, {1, 1000000}, {7, 20000}, {123456789, 2000}};  // the last two beyond
                                                                              // the stack buffers
  for (const auto& c : powers) {
    TBigInt b, r;
    ASSERT_EQ(FromDecimal(b, std::to_string(c.base)), 0);
    ASSERT_EQ(Power(r, b, c.exp), 0);
    mpz_set_si(g, c.base);
    mpz_pow_ui(g, g, c.exp);
    ExpectNormal(r);
    EXPECT_EQ(ToDecimal(r), Gmp(g)) << c.base << "^" << c.exp;
  }
  for (long n : {1L, 2L, 20L, 200L, 401L, 3000L}) {
    TBigInt r;
    ASSERT_EQ(FallingProduct(r, n, n), 0);
    mpz_fac_ui(g, n);
    EXPECT_EQ(ToDecimal(r), Gmp(g)) << n << "!";
  }
  TBigInt r;
  ASSERT_EQ(FallingProduct(r, 2147483647, 5), 0);
  mpz_set_ui(g, 1);
  for (long i = 0; i < 5; ++i) mpz_mul_ui(g, g, 2147483647 - i);
  EXPECT_EQ(ToDecimal(r), Gmp(g));
  mpz_clear(g);
}

// The largest numbers the different-values table meets, as Python's exact
// integers print them (tests/fixtures/exact/make_bigint_ref.py).
TEST(BigInt, LargestCountsAgreeWithPython) {
  std::ifstream in(MORVANTA_FIXTURES "/exact/bigint_ref.txt");
  ASSERT_TRUE(in) << "missing fixture";
  std::string name, value;
  int seen = 0;
  while (in >> name >> value) {
    TBigInt r;
    if (name == "fact200") {
      ASSERT_EQ(FallingProduct(r, 200, 200), 0);
    } else if (name == "binom401_200") {
      ASSERT_EQ(BinomialCoefficient(r, 401, 200), 0);
    } else if (name == "pow401_401") {
      TBigInt b;
      ASSERT_EQ(Construct(b, 401), 0);
      ASSERT_EQ(Power(r, b, 401), 0);
    } else if (name == "binom401_87_times_pow314_401") {
      TBigInt c, b, p;
      ASSERT_EQ(BinomialCoefficient(c, 401, 87), 0);
      ASSERT_EQ(Construct(b, 314), 0);
      ASSERT_EQ(Power(p, b, 401), 0);
      ASSERT_EQ(Multiply(r, c, p), 0);
      EXPECT_EQ(r.top + 1, 273);
    } else {
      ADD_FAILURE() << name;
      continue;
    }
    EXPECT_EQ(ToDecimal(r), value) << name;
    ++seen;
  }
  EXPECT_EQ(seen, 4);
}

TEST(BigInt, EdgeCasesOfTheLimbs) {
  TBigInt a, b, r, q, m;
  // Carries that grow the number and borrows that shrink it.
  ASSERT_EQ(Construct(a, 9999), 0);
  ASSERT_EQ(Increment(a), 0);
  EXPECT_EQ(a.top, 1);
  EXPECT_EQ(ToDecimal(a), "10000");
  ASSERT_EQ(Decrement(a), 0);
  EXPECT_EQ(a.top, 0);
  ASSERT_EQ(Construct(a, 99999999), 0);
  EXPECT_EQ(a.top, 1);
  ASSERT_EQ(Increment(a), 0);
  EXPECT_EQ(a.top, 2);
  ASSERT_EQ(Construct(a, 0), 0);
  ASSERT_EQ(Decrement(a), 0);
  EXPECT_EQ(ToDecimal(a), "-1");
  ASSERT_EQ(Increment(a), 0);
  EXPECT_EQ(ToDecimal(a), "0");
  EXPECT_EQ(a.negative, 0);
  ASSERT_EQ(Construct(a, -2147483647 - 1), 0);
  EXPECT_EQ(a.top, 2);
  EXPECT_EQ(ToDecimal(a), "-2147483648");
  // A short operand's carry running into 9999 limbs of the longer one.
  ASSERT_EQ(FromDecimal(a, "99999999"), 0);
  ASSERT_EQ(Construct(b, 1), 0);
  ASSERT_EQ(Add(r, b, a), 0);
  ExpectNormal(r);
  EXPECT_EQ(ToDecimal(r), "100000000");
  // Equal magnitudes, a smaller by a larger, and division by zero.
  ASSERT_EQ(FromDecimal(a, "-123456789012"), 0);
  ASSERT_EQ(FromDecimal(b, "123456789012"), 0);
  ASSERT_EQ(Divide(a, b, q, m), 0);
  EXPECT_EQ(ToDecimal(q), "-1");
  EXPECT_EQ(ToDecimal(m), "0");
  ASSERT_EQ(FromDecimal(a, "-5"), 0);
  ASSERT_EQ(Divide(a, b, q, m), 0);
  EXPECT_EQ(ToDecimal(q), "0");
  EXPECT_EQ(ToDecimal(m), "-5");
  ASSERT_EQ(Construct(b, 0), 0);
  EXPECT_EQ(Divide(a, b, q, m), 14);
  EXPECT_TRUE(IsOne(q));
  EXPECT_TRUE(IsZero(m));
  EXPECT_TRUE(std::isnan(Ratio(a, b)));
  // Out-of-range arguments.
  EXPECT_EQ(BinomialCoefficient(r, 5, 6), 17);
  EXPECT_TRUE(IsOne(r));
  EXPECT_EQ(BinomialCoefficient(r, 5, -1), 17);
  EXPECT_EQ(FallingProduct(r, 5, 0), 17);
  EXPECT_EQ(FallingProduct(r, 5, 6), 17);
  EXPECT_EQ(Power(r, a, -1), 14);
  EXPECT_TRUE(IsOne(r));
  ASSERT_EQ(Power(r, a, 0), 0);
  EXPECT_TRUE(IsOne(r));
  // Beyond the capacity: a code, never a truncated number.
  ASSERT_EQ(Construct(a, 10), 0);
  EXPECT_EQ(Power(r, a, 4 * static_cast<std::int64_t>(kMaxBigIntLimbs) + 1), 20);
  EXPECT_TRUE(IsOne(r));
  EXPECT_EQ(FallingProduct(r, 100000000, 100000000), 20);
  EXPECT_EQ(FromDecimal(r, "12a"), 1);
  // Ratios of lengths more than 2000 digits apart.
  ASSERT_EQ(Power(r, a, 2001), 0);
  ASSERT_EQ(Construct(b, 3), 0);
  EXPECT_EQ(Ratio(b, r), 0);
  EXPECT_EQ(Ratio(r, b), Exp42);
  EXPECT_EQ(Ratio(r, r), 1);
}

// Operands built to hit the word paths at their edges: limbs of 9999 that
// carry through every column, divisors whose top limb is 1 or 9999 (the
// quotient estimate at its least and most precise), divisors of one to six
// limbs (each division path and the switches between them), and remainders
// of 0 and of the divisor less one.
// Both with the vector loops chosen for this processor and with the plain
// ones every processor runs.
class BigIntKernels : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { bigint_testing::UsePlainKernels(GetParam()); }
  void TearDown() override { bigint_testing::UsePlainKernels(false); }
};

TEST_P(BigIntKernels, WordPathsAgreeWithGmpAtTheirEdges) {
  mpz_t ga, gb, gq, gm, gr;
  mpz_inits(ga, gb, gq, gm, gr, nullptr);
  std::mt19937_64 rng(7);
  auto check = [&](const std::string& sa, const std::string& sb) {
    SCOPED_TRACE(sa.substr(0, 40) + " / " + sb.substr(0, 40));
    TBigInt a = Big(sa), b = Big(sb), r, q, m;
    mpz_set_str(ga, sa.c_str(), 10);
    mpz_set_str(gb, sb.c_str(), 10);
    ASSERT_EQ(Multiply(r, a, b), 0);
    mpz_mul(gr, ga, gb);
    ExpectNormal(r);
    EXPECT_EQ(ToDecimal(r), Gmp(gr));
    ASSERT_EQ(Divide(a, b, q, m), 0);
    mpz_tdiv_qr(gq, gm, ga, gb);
    ExpectNormal(q);
    ExpectNormal(m);
    EXPECT_EQ(ToDecimal(q), Gmp(gq));
    EXPECT_EQ(ToDecimal(m), Gmp(gm));
  };
  for (int limbs : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 63, 64, 65, 130, 131}) {
    const std::string nines(4 * static_cast<std::size_t>(limbs), '9');
    const std::string one = "1" + std::string(4 * static_cast<std::size_t>(limbs) - 1, '0');
    const std::string top9999 = "9999" + RandomDecimal(rng, limbs, false).substr(4);
    const std::string top1 = "1" + RandomDecimal(rng, limbs, false).substr(4).insert(0, 3, '0');
    for (const std::string& divisor : {nines, one, top9999, top1}) {
      const std::string big = RandomDecimal(rng, 2 * limbs + 3, false);
      check(big, divisor);
      check(nines + nines + "9999", divisor);
      // a = b·q exactly, and a = b·q + b - 1.
      TBigInt b = Big(divisor), q = Big(RandomDecimal(rng, limbs + 1, false)), a, s, one1;
      ASSERT_EQ(Multiply(a, b, q), 0);
      check(ToDecimal(a), divisor);
      ASSERT_EQ(Construct(one1, 1), 0);
      ASSERT_EQ(Subtract(s, b, one1), 0);
      ASSERT_EQ(Add(a, a, s), 0);
      check(ToDecimal(a), divisor);
    }
  }
  mpz_clears(ga, gb, gq, gm, gr, nullptr);
}

// Squares of every length up to well past the vector blocks, powers of bases
// of several words, falling products off the factorials, and binomials on
// both sides of the switch from prime factors to a long division.
TEST_P(BigIntKernels, SquaresPowersAndProductsAgreeWithGmp) {
  mpz_t g, h;
  mpz_inits(g, h, nullptr);
  std::mt19937_64 rng(11);
  for (int limbs = 1; limbs <= 40; ++limbs) {
    const std::string s = limbs % 3 == 0 ? std::string(4 * static_cast<std::size_t>(limbs), '9')
                                         : RandomDecimal(rng, limbs, true);
    for (int e : {2, 3, 7}) {
      TBigInt b = Big(s), r;
      ASSERT_EQ(Power(r, b, e), 0);
      mpz_set_str(g, s.c_str(), 10);
      mpz_pow_ui(g, g, static_cast<unsigned long>(e));
      ExpectNormal(r);
      EXPECT_EQ(ToDecimal(r), Gmp(g)) << s << "^" << e;
    }
  }
  // One-word bases through every exponent up to 130: the last step of the
  // powering is a square or a square and a pass, or the powering is all
  // passes, and each writes the result's limbs its own way.
  for (long base : {2L, 7L, 401L, 9999L, 99999999L})
    for (int e = 1; e <= 130; ++e) {
      TBigInt b, r;
      ASSERT_EQ(FromDecimal(b, std::to_string(base)), 0);
      ASSERT_EQ(Power(r, b, e), 0);
      mpz_ui_pow_ui(g, static_cast<unsigned long>(base), static_cast<unsigned long>(e));
      ExpectNormal(r);
      ASSERT_EQ(ToDecimal(r), Gmp(g)) << base << "^" << e;
    }
  const struct {
    long n, k;
  } falling[] = {{1000, 999}, {1000, 1}, {100000000000000, 3}, {5000, 2500}, {97, 50}};
  for (const auto& c : falling) {
    TBigInt r;
    ASSERT_EQ(FallingProduct(r, c.n, c.k), 0);
    mpz_set_ui(g, 1);
    for (long i = 0; i < c.k; ++i) mpz_mul_ui(g, g, static_cast<unsigned long>(c.n - i));
    EXPECT_EQ(ToDecimal(r), Gmp(g)) << c.n << " " << c.k;
  }
  const struct {
    long n, k;
  } binomials[] = {{1, 0},        {1, 1},        {2, 1},       {4, 2},
                   {1000, 500},   {1000, 17},    {1048576, 3}, {1048577, 3},
                   {1048576, 40}, {1048577, 40}, {3000, 2999}, {7919, 3960}};
  for (const auto& c : binomials) {
    TBigInt r;
    ASSERT_EQ(BinomialCoefficient(r, c.n, c.k), 0);
    mpz_bin_uiui(h, static_cast<unsigned long>(c.n), static_cast<unsigned long>(c.k));
    EXPECT_EQ(ToDecimal(r), Gmp(h)) << c.n << " " << c.k;
  }
  for (int round = 0; round < 200; ++round) {
    const long n = static_cast<long>(rng() % 700), k = n ? static_cast<long>(rng() % (n + 1)) : 0;
    TBigInt r;
    ASSERT_EQ(BinomialCoefficient(r, n, k), 0);
    mpz_bin_uiui(h, static_cast<unsigned long>(n), static_cast<unsigned long>(k));
    ASSERT_EQ(ToDecimal(r), Gmp(h)) << n << " " << k;
  }
  mpz_clears(g, h, nullptr);
}

// Falling products and binomials over many (n, k): every count of tree
// leaves (odd and even, on and off the stack), short column sums carried in
// halves, and binomials above the prime-factor limit, which divide two
// range products.
TEST_P(BigIntKernels, FallingProductsAndBinomialsAgreeWithGmpOverManyArguments) {
  mpz_t g;
  mpz_init(g);
  std::mt19937_64 rng(23);
  auto expectFalling = [&](long n, long k) {
    TBigInt r;
    ASSERT_EQ(FallingProduct(r, n, k), 0);
    mpz_set_ui(g, 1);
    for (long i = 0; i < k; ++i) mpz_mul_ui(g, g, static_cast<unsigned long>(n - i));
    ExpectNormal(r);
    ASSERT_EQ(ToDecimal(r), Gmp(g)) << n << " " << k;
  };
  for (int round = 0; round < 400; ++round) {
    const long n = 1 + static_cast<long>(round < 300 ? rng() % 1200 : rng() % 100000000000000);
    expectFalling(n, 1 + static_cast<long>(rng() % static_cast<unsigned long>(std::min(n, 600L))));
  }
  // Every n to 300 with ranges of several lengths: their factors of 10 come
  // out four at a time, with 2s or 5s left over and given back.
  for (long n = 1; n <= 300; ++n)
    for (long k : {n, n - 1, (n + 1) / 2, n / 2})
      if (k >= 1) expectFalling(n, k);
  for (int round = 0; round < 60; ++round) {
    const long n = (1L << 20) + 1 + static_cast<long>(rng() % 100000000);
    const long k = static_cast<long>(rng() % 120);
    TBigInt r;
    ASSERT_EQ(BinomialCoefficient(r, n, k), 0);
    mpz_bin_uiui(g, static_cast<unsigned long>(n), static_cast<unsigned long>(k));
    ASSERT_EQ(ToDecimal(r), Gmp(g)) << n << " " << k;
  }
  mpz_clear(g);
}

INSTANTIATE_TEST_SUITE_P(BigInt, BigIntKernels, ::testing::Values(false, true));

TEST(BigInt, FailedAllocationsGiveTheCodeAndASmallResult) {
  TBigInt a, b, r, q, m;
  ASSERT_EQ(FromDecimal(a, std::string(900, '7')), 0);
  ASSERT_EQ(FromDecimal(b, std::string(500, '3')), 0);
  TBigInt base;
  ASSERT_EQ(Construct(base, 401), 0);
  for (int after = 0; after < 4; ++after) {
    bigint_testing::FailAllocationsAfter(after);
    const MsgCode cm = Multiply(r, a, b);
    bigint_testing::FailAllocationsAfter(after);
    const MsgCode cd = Divide(a, b, q, m);
    bigint_testing::FailAllocationsAfter(after);
    TBigInt p;
    const MsgCode cp = Power(p, base, 401);
    bigint_testing::FailAllocationsAfter(-1);
    EXPECT_TRUE(cm == 0 || IsOne(r)) << after;
    EXPECT_TRUE(cd == 0 || (IsOne(q) && IsZero(m))) << after;
    EXPECT_TRUE(cp == 0 || IsOne(p)) << after;
    EXPECT_TRUE(cm == 0 || cm == 3 || cm == -1);
    EXPECT_TRUE(cd == 0 || cd == 3);
    EXPECT_TRUE(cp == 0 || cp == 3 || cp == -1);
    EXPECT_TRUE(after > 0 || (cm != 0 && cd != 0 && cp != 0));
  }
  bigint_testing::FailAllocationsAfter(-1);
}

}  // namespace
