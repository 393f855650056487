// Tick rules: multiples of pi as reduced fractions (checked against exact
// fractions), label texts, places from the interval, the widening of
// crowded intervals and the tick note.
#include "core/ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "core/mathconst.h"

namespace {

const char kPi = 'p';  // character 112, the pi of the symbol font

TEST(Ticks, PiMultiplesAreExactReducedFractions) {
  // Every p/q with q <= 100 comes back as itself, reduced.
  for (int q = 1; q <= 100; ++q) {
    for (int p = -250; p <= 250; ++p) {
      const int g = std::gcd(p, q);
      const int rp = p / g;
      const int rq = q / g;
      std::string want;
      if (rp == 0) {
        want = "0";
      } else {
        want = rp == 1 ? "" : rp == -1 ? "-" : std::to_string(rp);
        want += kPi;
        if (rq > 1) want += "/" + std::to_string(rq);
      }
      const Real x = static_cast<Real>(p) / q * Pi;
      ASSERT_EQ(FormatPiMultiple(x, 100, 112, false), want) << p << "/" << q;
    }
  }
}

TEST(Ticks, PiLabelsOfTheQuarterInterval) {
  struct Case {
    Real x;
    const char* screen;
    const char* tex;
  } cases[] = {
      {Pi / 4, "p/4", "\\pi/4"},
      {2 * Pi / 4, "p/2", "\\pi/2"},
      {3 * Pi / 4, "3p/4", "3\\pi/4"},
      {-Pi / 4, "-p/4", "-\\pi/4"},
      {Pi, "p", "\\pi"},
      {-2 * Pi, "-2p", "-2\\pi"},
      {0, "0", "0"},  // zero is a plain 0, never "0 pi"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPiMultiple(c.x, 100, 112, false), c.screen);
    EXPECT_EQ(FormatPiMultiple(c.x, 100, 112, true), c.tex);
  }
}

TEST(Ticks, BestFractionOfOtherValuesIsTheNearestSmallOne) {
  int p = 0;
  int q = 100;
  // No denominator up to 100 comes within 0.005 / q of the square root of
  // 2 (99/70 misses by a hair), so the search ends at the limit.
  BestFraction(std::sqrt(2.0L), p, q);
  EXPECT_EQ(p, 141);
  EXPECT_EQ(q, 100);
  q = 100;
  BestFraction(-0.3333333333333L, p, q);
  EXPECT_EQ(p, -1);
  EXPECT_EQ(q, 3);
  q = 0;  // a limit below 1 acts as 1
  BestFraction(-2.4L, p, q);
  EXPECT_EQ(p, -2);
  EXPECT_EQ(q, 1);
}

TEST(Ticks, LabelTexts) {
  struct Case {
    Real x;
    int places;
    bool pi;
    const char* text;
  } cases[] = {
      {-3, 0, false, "-3"},      {3, 0, false, "3"},        {2.5L, 0, false, "2"},
      {0.25L, 2, false, "0.25"}, {-0.5L, 1, false, "-0.5"}, {2.5L, 12, false, "2.50\xB0"},
      {45, 10, false, "45\xB0"}, {Pi / 2, 0, true, "p/2"},  {Pi / 2, 10, true, "p/2\xB0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTickNumber(c.x, c.places, c.pi, 112, 176, false), c.text)
        << static_cast<double>(c.x);
}

TEST(Ticks, PlacesFollowTheInterval) {
  EXPECT_EQ(PlacesForInterval(0, 1, 0.05L), 2);
  EXPECT_EQ(PlacesForInterval(0, 2, 0.05L), 1);  // labels every 0.1
  EXPECT_EQ(PlacesForInterval(0, 1, 1), 0);
  EXPECT_EQ(PlacesForInterval(3, 1, 1), 3);         // never lowered
  EXPECT_EQ(PlacesForInterval(0, 1, 1e-9L), 4);     // at most 4
  EXPECT_EQ(PlacesForInterval(12, 1, 0.001L), 13);  // the suffix marker stays
  // Decades need exactly their own places, whatever the rounding of 10^-c.
  EXPECT_EQ(PlacesForInterval(0, 1, 0.01L), 2);
  EXPECT_EQ(PlacesForInterval(0, 1, 0.001L), 3);
  EXPECT_EQ(PlacesForInterval(0, 1, 0.1L), 1);
}

TEST(Ticks, CrowdedIntervalsWidenTenfold) {
  // 10 units over 400 pixels allow 50 intervals: 0.001 becomes 1.
  Real interval = 0.001L;
  EXPECT_EQ(AdjustTickInterval(interval, 5, 400), 3);
  EXPECT_NEAR(static_cast<double>(interval), 1, 1e-15);
  interval = 1;
  EXPECT_EQ(AdjustTickInterval(interval, 5, 400), 0);
  EXPECT_EQ(interval, 1);

  // Drawings narrower than 8 pixels still end, with one interval across.
  for (int pixels : {7, 1, 0, -5}) {
    interval = 0.5L;
    EXPECT_EQ(AdjustTickInterval(interval, 5, pixels), 2) << pixels;
    EXPECT_EQ(interval, 50) << pixels;
  }
  // Values that cannot be widened sanely are left alone.
  interval = 0;
  EXPECT_EQ(AdjustTickInterval(interval, 5, 400), 0);
  interval = -1;
  EXPECT_EQ(AdjustTickInterval(interval, 5, 400), 0);
  interval = 1e-4000L;
  const int steps = AdjustTickInterval(interval, 1e4000L, 400);
  EXPECT_GT(steps, 0);
  EXPECT_TRUE(std::isfinite(interval));
  interval = 1;
  EXPECT_EQ(AdjustTickInterval(interval, INFINITY, 400), 0);
}

TEST(Ticks, TickIndexesTruncateAndRefuseOverflow) {
  std::int32_t i = 99;
  EXPECT_TRUE(TickIndexOf(-2.7L, 0, 1, i));
  EXPECT_EQ(i, -2);
  EXPECT_TRUE(TickIndexOf(5, 0.5L, 0.5L, i));
  EXPECT_EQ(i, 9);
  i = 99;
  EXPECT_FALSE(TickIndexOf(1e12L, 0, 1e-3L, i));
  EXPECT_FALSE(TickIndexOf(5, 0, 0, i));
  EXPECT_FALSE(TickIndexOf(0, 0, 0, i));  // NaN
  EXPECT_EQ(i, 99);
}

TEST(Ticks, NoteStates) {
  EXPECT_EQ(TickNoteAfterChange(kTickNoteNone), kTickNoteDue);
  EXPECT_EQ(TickNoteAfterChange(kTickNoteDue), kTickNoteDue);
  EXPECT_EQ(TickNoteAfterChange(kTickNoteShown), kTickNoteDue);
  EXPECT_EQ(TickNoteAfterChange(kTickNoteSilence), kTickNoteNone);
}

}  // namespace
