/*
 * Checks number formatting and parsing, integer rounding, the mathematical constants, the clock
 * text and the stored window placement. Most tests walk a table of inputs with literal expected
 * results, so a new edge case is usually one more row. The parsing test for shortest decimals
 * joins formatter and parser in a round trip, and the placement test goes through ByteWriter and
 * ByteReader. The clock test swaps a source that outlives the test, so it must put it back before
 * it ends.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/clock.h"
#include "core/mathconst.h"
#include "core/placement.h"

TEST(Numbers, FormatFixedAsPrintfWould) {
  struct Case {
    Real x;
    int width, decimals;
    const char* text;
  } cases[] = {
      {2.0L / 3, 0, 6, "0.666667"},
      {-0.5L, 8, 2, "   -0.50"},
      {1e20L, 0, 0, "100000000000000000000"},
      {0.1L, 0, 20, "0.10000000000000000000"},  // 80-bit: a double shows ...0555
      {1234.5L, 3, 1, "1234.5"},                // wider than width
      {0.125L, 7, -3, "      0"},               // negative decimals count as 0
      // Zero has no sign, whether it is -0 or rounds to zero.
      {-1e-20L, 8, 5, " 0.00000"},
      {-0.0L, 0, 12, "0.000000000000"},
      {-0.004L, 0, 2, "0.00"},
      {-0.005001L, 0, 2, "-0.01"},
      {-1e-20L, 0, 0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.x, c.width, c.decimals), c.text);
  // The width is capped at kMaxFormatWidth, so an absurd request does not build a string of two
  // billion blanks.
  EXPECT_EQ(FormatFixed(1, 2000000000, 2).size(), static_cast<std::size_t>(kMaxFormatWidth));
  EXPECT_GE(FormatFixed(1e4000L, 0, 0).size(), 4000u);  // every digit, no exponent
}

TEST(Numbers, FormatSciAndTimesTen) {
  struct Case {
    Real x;
    int decimals;
    const char* plain;
    const char* timesTen;
  } cases[] = {
      {1500, 2, "1.50E+03", "1.50*10^+03"},
      {5, 0, "5E+00", "5*10^+00"},
      {-1.234567e-100L, 3, "-1.235E-100", "-1.235*10^-100"},
      {1e4000L, 1, "1.0E+4000", "1.0*10^+4000"},
      {std::numeric_limits<Real>::infinity(), 2, "  INF", "  INF"},
  };
  // The exponent has a sign and at least two digits, and grows when needed: E+00, E-100, E+4000.
  // Infinity gives the same text in both forms, whatever the decimals.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSci(c.x, c.decimals, false), c.plain);
    EXPECT_EQ(FormatSci(c.x, c.decimals, true), c.timesTen);
  }
}

// Expected texts written out by hand: 1E+10 has eleven digits before the
// point, so a field of 10 holds it only in the exponent form.
TEST(Numbers, FormatInFieldNeverShowsAnotherNumber) {
  const Real inf = std::numeric_limits<Real>::infinity();
  struct Case {
    Real x;
    int width, decimals;
    bool scientific, timesTen;
    const char* text;
  } cases[] = {
      // Fixed, as the one-variable table starts: the usual text when it fits.
      {0.5L, 10, 4, false, false, "    0.5000"},
      {-0.0L, 10, 4, false, false, "    0.0000"},
      {1e-10L, 10, 4, false, false, "    0.0000"},
      {-9999.9999L, 10, 4, false, false, "-9999.9999"},
      {-99999.9999L, 10, 4, false, false, "-100000.00"},  // rounds up as it loses places
      // Fewer decimals first.
      {123456.789L, 10, 4, false, false, "123456.789"},
      {-1234567.5L, 10, 4, false, false, "-1234567.5"},
      {1234567890.25L, 10, 4, false, false, "1234567890"},
      // Then the exponent form with as many digits as fit.
      {1e10L, 10, 4, false, false, "1.0000E+10"},
      {-1e10L, 10, 4, false, false, "-1.000E+10"},
      {12345678901.0L, 10, 4, false, false, "1.2346E+10"},
      {9999999999.6L, 10, 4, false, false, "1.0000E+10"},
      {1e10L, 10, 0, false, false, "1.0000E+10"},
      {1e12L, 10, 4, false, true, "1.0*10^+12"},
      {1e-300L, 10, 4, false, false, "    0.0000"},
      // The narrowest field the dialog allows (decimals + 2).
      {1.5L, 6, 4, false, false, "1.5000"},
      {-12.5L, 6, 4, false, false, "-12.50"},
      {123456, 6, 4, false, false, "123456"},
      {1234567, 6, 4, false, false, " 1E+06"},
      {1e10L, 6, 4, false, false, " 1E+10"},
      {-1e100L, 6, 4, false, false, "######"},
      {1e10L, 2, 0, false, false, "##"},
      {1e10L, 0, 0, false, false, "#"},
      // Infinities read as themselves or not at all.
      {inf, 10, 4, false, false, "       inf"},
      {-inf, 10, 4, false, false, "      -inf"},
      {inf, 2, 0, false, false, "##"},
      // Scientific: fewer mantissa digits, zero without a sign.
      {1e10L, 13, 4, true, false, "1.0000E+10"},
      {-1e10L, 10, 4, true, false, "-1.000E+10"},
      {-0.0L, 13, 4, true, false, "0.0000E+00"},
      {1e4000L, 13, 4, true, false, "1.0000E+4000"},
      {-1e100L, 13, 4, true, true, "-1.00*10^+100"},
      {-1e4000L, 6, 4, true, false, "######"},
  };
  // The rounded text decides what fits, not the value. At four and three decimals -99999.9999
  // takes eleven characters, the latter already as -100000.000, so two decimals are left:
  // -100000.00. In the same way 9999999999.6 rounds to eleven digits and goes to the exponent
  // form. When even the shortest form is too long, as -1E+100 is for a field of 6, the field is
  // filled with '#', and a width of 0 still gives one.
  for (const Case& c : cases)
    EXPECT_EQ(FormatInField(c.x, c.width, c.decimals, c.scientific, c.timesTen), c.text)
        << c.width << " " << c.decimals;
}

// A cell's room in pixels of a face whose point, minus and blank are
// narrower than a digit: digits 10, '.' 4, '-' 6, ' ' 5, 'E' 12, others
// 10. Expected texts worked out by hand from these widths.
TEST(Numbers, FormatInRoomFillsTheCellDecimalsFirst) {
  // The plus sign and '#' fall under the others, at 10 each. So 123456.7890 measures 10 * 10 + 4 =
  // 104 and fits a room of 110, although its eleven characters exceed the field of 10.
  const auto width = [](std::string_view text) {
    int n = 0;
    for (const char c : text) n += c == '.' ? 4 : c == '-' ? 6 : c == ' ' ? 5 : c == 'E' ? 12 : 10;
    return n;
  };
  struct Case {
    Real x;
    int width, decimals;
    bool scientific;
    int room;
    const char* text;
  } cases[] = {
      // Whole numbers with more digits than the field counts characters.
      {11000000, 7, 0, false, 80, "11000000"},
      {12345678901.0L, 10, 4, false, 110, "12345678901"},
      {-1234567, 7, 2, false, 80, "-1234567"},
      // The narrow point leaves room for more decimals than the field has.
      {123456.789L, 10, 4, false, 110, "123456.7890"},
      {123456789.375L, 10, 4, false, 110, "123456789.4"},
      {123456.5L, 17, 15, false, 110, "123456.5000"},
      {-0.03125L, 102, 100, false, 110, "-0.031250000"},
      // The usual text with its blanks when they fit; without them else.
      {0.5L, 10, 4, false, 110, "    0.5000"},
      {0.5L, 10, 4, false, 60, "0.5000"},
      {-0.0L, 10, 4, false, 110, "    0.0000"},
      // The exponent form only when the whole part has no room.
      {-12345678901.0L, 10, 4, false, 110, "-1.2346E+10"},
      {999999999.6L, 7, 0, false, 90, "1.000E+09"},
      {1e10L, 10, 4, true, 60, "1E+10"},
      // Nothing fits: '#', as many as fit, at least one.
      {-1e100L, 10, 4, false, 30, "###"},
      {-1e100L, 10, 4, false, 5, "#"},
  };
  // The formatter learns the widths only through this callback, and a text exactly as wide as the
  // room fits: -0.031250000 takes 6 + 100 + 4 = 110. With a minus, 12345678901 needs 116, so it
  // turns into -1.2346E+10, which takes 102. For 999999999.6 the rounded whole number needs 100 of
  // 90 pixels; 1.000E+09 takes 86, and one more decimal would make it 96.
  for (const Case& c : cases)
    EXPECT_EQ(FormatInRoom(c.x, c.width, c.decimals, c.scientific, false,
                           [&](std::string_view t) { return width(t) <= c.room; }),
              c.text)
        << c.width << " " << c.decimals << " " << c.room;
}

TEST(Numbers, FormatTimesPowerAsTheLanguageReadsIt) {
  struct Case {
    Real x;
    int decimals;
    const char* text;
  } cases[] = {
      {1e300L, 0, "1*10^300"},   {-1.5e300L, 1, "-1.5*10^300"},
      {2e-7L, 0, "2*10^-7"},     {1234.5L, 2, "1.23*10^3"},
      {5, 0, "5*10^0"},          {-0.0L, 2, "0.00*10^0"},
      {1e4000L, 0, "1*10^4000"},
  };
  // Unlike the timesTen form of FormatSci, the exponent has no plus sign and no padding: 5 gives
  // 5*10^0, not 5*10^+00. Negative zero loses its sign here too.
  for (const Case& c : cases) EXPECT_EQ(FormatTimesPower(c.x, c.decimals), c.text);
}

TEST(Numbers, ShortestSciDecimalsReadBackTheValue) {
  EXPECT_EQ(ShortestSciDecimals(1e300L), 0);
  EXPECT_EQ(ShortestSciDecimals(-1.5e60L), 1);
  EXPECT_EQ(ShortestSciDecimals(0.1L), 0);
  EXPECT_EQ(ShortestSciDecimals(0), 0);
  // 2/3 needs all the digits an 80-bit real holds, and no more.
  const Real twoThirds = 2.0L / 3;
  // k must be the smallest count that works: k decimals read back exactly, k - 1 do not. The upper
  // bound of 20 follows from the 64-bit mantissa, for which 21 significant digits are enough, one
  // of them before the point.
  const int k = ShortestSciDecimals(twoThirds);
  Real back = 0;
  ASSERT_TRUE(ParseReal(back, FormatSci(twoThirds, k, false)));
  EXPECT_EQ(back, twoThirds);
  ASSERT_TRUE(ParseReal(back, FormatSci(twoThirds, k - 1, false)));
  EXPECT_NE(back, twoThirds);
  EXPECT_GE(k, 17);
  EXPECT_LE(k, 20);
}

TEST(Numbers, ParseRealReadsTheLongestDecimalPrefix) {
  const Real inf = std::numeric_limits<Real>::infinity();
  struct Case {
    const char* text;
    bool ok;
    Real value;
  } cases[] = {
      {"  -12.5e2xyz", true, -1250},
      {"abc", false, 0},
      {"", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1e", true, 1},
      {"1e+", true, 1},
      {".5", true, 0.5L},
      {"+3.", true, 3},
      {"0x10", true, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e99999", true, inf},
      {"-1e99999", true, -inf},
      {"\t\r\n 7", true, 7},
      {"0.1", true, 0.1L},
      {"1,5", true, 1},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so that the check below proves a refused text stores 0
    // instead of leaving the variable alone. An exponent without digits is dropped ("1e+" gives
    // 1), and "0x10" stops at the x. Overflow still succeeds with an infinity, while the word
    // "inf" is refused.
    Real v = 99;
    EXPECT_EQ(ParseReal(v, c.text), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Numbers, RoundingToIntegers) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    Real x;
    int round, ceil;
  } cases[] = {
      {0.5L, 0, 1},
      {0.51L, 1, 1},
      {-1.5L, -1, -2},
      {2.5L, 2, 3},
      {-2.5L, -2, -3},
      {3e9L, INT_MAX, INT_MAX},
      {-3e9L, -INT_MAX, -INT_MAX},
      {2.000000001L, 2, 2},
      {2.00000002L, 2, 3},
      {2.1L, 2, 3},
      {-2.1L, -2, -3},
      {2.000000000001L, 2, 2},
      {0, 0, 0},
      {2147483647, INT_MAX, INT_MAX},
      {nan, 0, 0},
      {7, 7, 7},
      {-7, -7, -7},
  };
  // Ties go toward zero, not to the even neighbour: -1.5 gives -1. CeilToInt rounds away from
  // zero, so -2.1 gives -3, but ignores a tiny excess: 2.000000001 stays 2, while 2.00000002
  // becomes 3. Both stop at INT_MAX and -INT_MAX, not INT_MIN, and turn NaN into 0.
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt(c.x), c.round) << static_cast<double>(c.x);
    EXPECT_EQ(CeilToInt(c.x), c.ceil) << static_cast<double>(c.x);
  }
}

TEST(Numbers, GcdByEuclid) {
  struct Case {
    int a, b, gcd;
  } cases[] = {{12, 18, 6}, {18, 12, 6},       {7, 0, 7},
               {0, 0, 0},   {0, 5, 5},         {-4, 6, 2},
               {17, 5, 1},  {INT_MIN, -1, -1}, {INT_MIN, 0, INT_MIN}};
  // The result keeps the sign the remainders leave, so it can be negative. For -4 and 6 the
  // remainders run -4, 2, 0, which gives 2. INT_MIN with -1 is listed because that division
  // overflows an int and is undefined in C++.
  for (const Case& c : cases) EXPECT_EQ(Gcd(c.a, c.b), c.gcd) << c.a << " " << c.b;
  // Nothing is measured here; the calls only have to return, for a negative delay as well.
  BusyDelay(-1);
  BusyDelay(1);
}

TEST(Numbers, MathConstantsAgreeWithTheLibrary) {
  struct Case {
    const char* name;
    Real value, reference;
  } cases[] = {
      {"SqrtTwoPi", SqrtTwoPi, std::sqrt(2 * Pi)},
      {"InvSqrtTwoPi", InvSqrtTwoPi, 1 / std::sqrt(2 * Pi)},
      {"GoldenRatio", GoldenRatio, (std::sqrt(5.0L) + 1) * 0.5L},
      {"Ln2", Ln2, std::log(2.0L)},
      {"Ln10", Ln10, std::log(10.0L)},
      {"LnTwoPi", LnTwoPi, std::log(2 * Pi)},
      {"ExpPlus5000", ExpPlus5000, std::exp(ExpArgLimit)},
      {"ExpMinus5000", ExpMinus5000, std::exp(-ExpArgLimit)},
      {"Pi", Pi, std::acos(-1.0L)},
  };
  // The error is taken relative to the reference, since one absolute bound could not serve both
  // exp(5000) and exp(-5000).
  for (const Case& c : cases)
    EXPECT_LE(std::fabs(c.value / c.reference - 1), 4 * std::numeric_limits<Real>::epsilon())
        << c.name;
  // The argument is a double, so the result is rounded to double before it is widened; 42.0L would
  // keep more bits and break the exact comparison.
  EXPECT_EQ(Exp42, static_cast<Real>(std::exp(42.0)));
  EXPECT_EQ(Exp42, 1739274941520500992.0L);  // the double nearest exp(42)
}

TEST(Clock, TextAndHundredthsFromTheClockSource) {
  SetTimeOfDaySource([] { return TimeOfDay{9, 5, 3, 7}; });
  // The hundredths are not padded as the other fields are: 7 shows as .7.
  EXPECT_EQ(ClockText(), "09:05:03.7");
  EXPECT_EQ(TimeOfDayHundredths(), 9 * 360000 + 5 * 6000 + 3 * 100 + 7);
  SetTimeOfDaySource([] { return TimeOfDay{23, 59, 59, 99}; });
  EXPECT_EQ(ClockText(), "23:59:59.99");
  EXPECT_EQ(TimeOfDayHundredths(), 8639999);
  // Drops the fixed source, which would otherwise stay at 23:59:59.99 for later tests. The time is
  // now unknown, so only the range of one day, 8640000 hundredths, can be checked.
  SetTimeOfDaySource({});
  const int now = TimeOfDayHundredths();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 8640000);
}

TEST(Placement, SeventeenBytesFieldByField) {
  WindowPlacement p;
  SetPlacement(p, -8, 20, 401, 301, 5);
  // Any nonzero flag is stored as 1, so the 5 passed above does not reach the file.
  EXPECT_EQ(p.zoomed, 1);
  ByteWriter w;
  WritePlacement(w, p);
  // Four 32-bit little-endian integers and one flag byte: -8 is F8 FF FF FF, 401 is 0x191 and 301
  // is 0x12D.
  const std::vector<std::uint8_t> bytes = {0xF8, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 0x91,
                                           1,    0,    0,    0x2D, 1,  0, 0, 1};
  EXPECT_EQ(w.Data(), bytes);
  ByteReader r(w.Data());
  EXPECT_EQ(ReadPlacement(r), p);
  // One byte short, only the flag is missing, yet the reader must give back a default placement
  // and not the four numbers it could read.
  ByteReader shortInput(bytes.data(), 16);
  EXPECT_EQ(ReadPlacement(shortInput), WindowPlacement{});
  EXPECT_TRUE(shortInput.Failed());
}

TEST(Placement, FitsScreen) {
  struct Case {
    WindowPlacement p;
    bool fits;
  } cases[] = {
      {{0, 0, 1024, 768, 0}, true},           {{10, 10, 120, 72, 0}, true},
      {{-1, 0, 400, 300, 0}, false},          {{0, -1, 400, 300, 0}, false},
      {{0, 0, 119, 300, 0}, false},           {{0, 0, 400, 71, 0}, false},
      {{900, 0, 125, 300, 0}, false},         {{0, 700, 400, 69, 0}, false},
      {{INT_MAX, 0, INT_MAX, 300, 0}, false},
  };
  // The window must lie wholly on the screen and be at least 120 by 72. A right edge at 1024
  // passes, 900 + 125 = 1025 does not. In the INT_MAX case x plus width exceeds an int; wrapped to
  // -2 it would look as if it fitted.
  for (const Case& c : cases)
    EXPECT_EQ(PlacementFitsScreen(c.p, 1024, 768), c.fits) << c.p.x << "," << c.p.y;
}
